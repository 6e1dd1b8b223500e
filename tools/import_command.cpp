// kvarnis-db import DB TABLE BOOK.xls [--template FILE.imp] [--map FIELD=RANGE]...
//                   [--mode insert-all|insert-new|update|update-or-insert|delete|delete-or-insert]
//                   [--key FIELD]... [--skip-rows N] [--skip-cols N]
//                   [--error-log FILE] [--commit N] [--password P]
//   copies the rows of a workbook into a table with the import engine
//   (TQImport2XLS over a table component): each --map names a field and the
//   cells that feed it in the range language of the spreadsheet reader; row n
//   takes the n-th cell of every range. --mode says what a row does (insert
//   by default; the other modes find records by the --key fields), --skip-rows
//   and --skip-cols pass over the first rows and columns of every range.
//
//   --template reads the settings the import wizard saved (its map, skip
//   counts, formats, field formats, run options, mode and key columns); the
//   options given here override the template's: a --map replaces the
//   template's range of that field, --key replaces its key columns. The
//   workbook is always BOOK.xls, whatever file the template names, and the
//   log is never opened in a viewer.
//
//   The rows go in through session transactions: one for the whole run, or,
//   with --commit N, one for every N rows (a template's commit options count
//   when --commit is not given). A row that fails is left out, its error line
//   goes to stderr (and to the log file of --error-log or of the template),
//   and the run goes on; a value that does not convert leaves its field empty
//   and is reported the same way, without failing the row. A typed log name
//   is relative to the current folder and kept, unless its folder is missing:
//   then the file goes to the program's log folder, as a template's name does
//   when it points outside the program's folder and the user's data folder
//   (import/setup/error_log_location.h); stderr then says where it went.
//   On a terminal a progress line counts the rows; the last line is
//   "processed N, errors M" and the exit status is 1 when any row failed.
//   Settings the engine refuses and faults of the whole workbook or of the
//   template end the run with their message before any row is written.

#include "tools/import_command.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/access/components/abs_table.h"
#include "import/engine/qimport_xls.h"
#include "import/setup/error_log_location.h"
#include "import/setup/import_setup.h"
#include "import/setup/import_template.h"
#include "platform/os/code_page.h"
#include "tools/progress_line.h"
#include "tools/table_command_line.h"

namespace kvarnis::tools {
namespace {

using namespace kvarnis::engine;
using import::ImportSetup;
using import::TQImport2XLS;
using import::TQImportMode;

TQImportMode parseMode(const std::string& text) {
    struct Name {
        const char* text;
        TQImportMode mode;
    };
    static constexpr Name kModes[] = {
        {"insert-all", import::qimInsertAll}, {"insert-new", import::qimInsertNew},
        {"update", import::qimUpdate},        {"update-or-insert", import::qimUpdateOrInsert},
        {"delete", import::qimDelete},        {"delete-or-insert", import::qimDeleteOrInsert},
    };
    for (const Name& n : kModes)
        if (text == n.text) return n.mode;
    throw std::invalid_argument("unknown --mode " + text);
}

// A count option's value: digits only, at least `least`.
int parseCount(const char* option, const std::string& text, int least) {
    const bool digits = !text.empty() && text.size() <= 9 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    const int value = digits ? std::stoi(text) : -1;
    if (value < least)
        throw std::invalid_argument(std::string(option) + " needs a number" +
                                    (least > 0 ? " above 0" : "") + ", not \"" + text + "\"");
    return value;
}

// A field and its range text (ANSI) from FIELD=RANGE.
std::pair<std::string, std::string> mapEntry(const std::string& text) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        throw std::invalid_argument("expected --map FIELD=RANGE, not \"" + text + "\"");
    return {ToAnsi(text.substr(0, eq)), ToAnsi(text.substr(eq + 1))};
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The command line's map entries over the template's: an entry replaces the
// template's entry of its field (names compared as the engine compares
// them), the others are added after the template's.
void putMapEntries(ImportSetup& setup, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<bool> fromTemplate(setup.Map.size(), true);
    for (const auto& entry : entries) {
        bool replaced = false;
        for (std::size_t i = 0; i < setup.Map.size() && !replaced; ++i) {
            if (!fromTemplate[i] || !os::ansiEqualIgnoringCase(trimmed(setup.Map[i].first), trimmed(entry.first)))
                continue;
            setup.Map[i] = entry;
            fromTemplate[i] = false;
            replaced = true;
        }
        if (!replaced) {
            setup.Map.push_back(entry);
            fromTemplate.push_back(false);
        }
    }
}

int importRows(std::span<const std::string_view> args) {
    const TableCommandLine line = ParseTableCommandLine(
        args,
        {"--map", "--mode", "--key", "--skip-rows", "--skip-cols", "--error-log", "--commit", "--template"},
        {}, 3, 3);

    std::vector<std::pair<std::string, std::string>> mapEntries;
    for (const std::string& m : line.Values("--map")) mapEntries.push_back(mapEntry(m));
    const std::optional<std::string> templateFile = line.Value("--template");
    if (mapEntries.empty() && !templateFile) throw std::invalid_argument("--map FIELD=RANGE is required");

    // Without a template: new rows at the cursor, as the engine adds them by
    // default, and one transaction for the whole run.
    ImportSetup setup;
    setup.AddType = import::qatInsert;
    setup.CommitRecCount = 0;
    setup.CommitAfterDone = true;
    if (templateFile) import::loadImportTemplate(*templateFile, setup);

    putMapEntries(setup, mapEntries);
    if (const auto mode = line.Value("--mode")) setup.ImportMode = parseMode(*mode);
    if (const std::vector<std::string> keys = line.Values("--key"); !keys.empty()) {
        setup.KeyColumns.clear();
        for (const std::string& key : keys) setup.KeyColumns.push_back(ToAnsi(key));
    }
    if (const auto n = line.Value("--skip-rows")) setup.SkipRows = parseCount("--skip-rows", *n, 0);
    if (const auto n = line.Value("--skip-cols")) setup.SkipCols = parseCount("--skip-cols", *n, 0);
    if (const auto n = line.Value("--commit")) {
        setup.CommitRecCount = parseCount("--commit", *n, 1);
        setup.CommitAfterDone = false;
    }
    if (const auto log = line.Value("--error-log")) {
        // A typed name means the current folder, not the program's log folder.
        setup.ErrorLog = true;
        setup.setErrorLogFileNameByUser(std::filesystem::absolute(*log).string());
    }

    TQImport2XLS imp;
    applySetup(setup, imp);
    imp.FileName = line.positional[2];
    imp.ShowErrorLog = false;
    if (setup.ErrorLog) {
        const std::filesystem::path log = import::errorLogLocation(setup);
        imp.ErrorLogFileName = log.string();
        const std::filesystem::path named(setup.ErrorLogFileName);
        if (named.has_parent_path() && log.lexically_normal() != std::filesystem::absolute(named).lexically_normal())
            std::fprintf(stderr, "error log goes to %s\n", log.c_str());
    }

    auto session = OpenDatabase(line.positional[0], line.password);
    TABSTable table("ImportTable");
    table.SetEngineSession(session.get());
    table.SetDatabaseName(session->databaseName);
    table.SetTableName(ToAnsi(line.positional[1]));
    imp.DataSet = &table;

    auto done = [&] { return imp.ImportedRecs() + imp.ErrorCount(); };
    ProgressLine progress;
    auto showProgress = [&](bool force) {
        if (force || progress.Due())
            progress.Update("imported " + std::to_string(done()) + " of " + std::to_string(imp.TotalRecCount()), force);
    };
    imp.OnBeforeImport = [&] { session->StartTransaction(); };
    imp.OnNeedCommit = [&] {
        session->Commit(true);
        session->StartTransaction();
    };
    imp.OnImportRecord = [&] { showProgress(false); };
    auto report = [&](const std::string& text) {
        progress.Clear();
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", text.c_str());
        showProgress(true);
    };
    imp.OnImportError = report;
    imp.OnImportErrorAdv = report;

    try {
        imp.Execute();
        // The transaction the last commit opened holds no rows; it is closed
        // the same way.
        if (session->InTransaction()) session->Commit(true);
    } catch (...) {
        progress.Clear();
        if (session->InTransaction()) session->Rollback();
        throw;
    }
    table.Close();
    progress.Clear();
    std::printf("processed %d, errors %d\n", imp.ImportedRecs(), imp.ErrorCount());
    std::fflush(stdout);
    return imp.ErrorCount() == 0 ? 0 : 1;
}

}  // namespace

int runImport(std::span<const std::string_view> args) {
    return RunWithReadableErrors([&] { return importRows(args); });
}

}  // namespace kvarnis::tools
