// kvarnis-db import DB TABLE BOOK.xls --map FIELD=RANGE [--map ...]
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
//   The rows go in through session transactions: one for the whole run, or,
//   with --commit N, one for every N rows. A row that fails is left out, its
//   error line goes to stderr (and to the log file of --error-log, written
//   exactly where that path says), and the run goes on; a value that does not
//   convert leaves its field empty and is reported the same way, without
//   failing the row. On a terminal a
//   progress line counts the rows; the last line is "processed N, errors M"
//   and the exit status is 1 when any row failed. Settings the engine refuses
//   and faults of the whole workbook end the run with the engine's message
//   before any row is written.

#include "tools/import_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbengine/access/components/abs_table.h"
#include "import/engine/qimport_xls.h"
#include "tools/table_command_line.h"

namespace kvarnis::tools {
namespace {

using namespace kvarnis::engine;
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

// A Map line of the engine (ANSI) from FIELD=RANGE.
std::string mapLine(const std::string& text) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        throw std::invalid_argument("expected --map FIELD=RANGE, not \"" + text + "\"");
    return ToAnsi(text);
}

// The line on a terminal that counts the rows gone through; redrawn at most
// ten times a second so that a long run is not slowed by the terminal.
class Progress {
  public:
    Progress() : shown_(::isatty(::fileno(stdout)) != 0) {}

    void Update(int done, int total, bool force = false) {
        if (!shown_) return;
        const auto now = std::chrono::steady_clock::now();
        if (!force && drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        drawn_ = true;
        std::printf("\rimported %d of %d", done, total);
        std::fflush(stdout);
    }
    // Removes the line before other text is written.
    void Clear() {
        if (!drawn_) return;
        std::printf("\r\x1b[K");
        std::fflush(stdout);
        drawn_ = false;
    }

  private:
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_;
};

int importRows(std::span<const std::string_view> args) {
    const TableCommandLine line = ParseTableCommandLine(
        args, {"--map", "--mode", "--key", "--skip-rows", "--skip-cols", "--error-log", "--commit"}, {},
        3, 3);

    TQImport2XLS imp;
    for (const std::string& m : line.Values("--map")) imp.Map.push_back(mapLine(m));
    if (imp.Map.empty()) throw std::invalid_argument("--map FIELD=RANGE is required");
    if (const auto mode = line.Value("--mode")) imp.ImportMode = parseMode(*mode);
    for (const std::string& key : line.Values("--key")) imp.KeyColumns.push_back(ToAnsi(key));
    if (const auto n = line.Value("--skip-rows")) imp.SkipFirstRows = parseCount("--skip-rows", *n, 0);
    if (const auto n = line.Value("--skip-cols")) imp.SkipFirstCols = parseCount("--skip-cols", *n, 0);
    if (const auto n = line.Value("--commit")) {
        imp.CommitRecCount = parseCount("--commit", *n, 1);
        imp.CommitAfterDone = false;
    } else {
        imp.CommitRecCount = 0;
        imp.CommitAfterDone = true;
    }
    if (const auto log = line.Value("--error-log")) {
        // Absolute, so that the engine does not move a bare file name to its
        // own log folder: the log goes where the user said.
        imp.ErrorLog = true;
        imp.ErrorLogFileName = std::filesystem::absolute(*log).string();
    }
    imp.ShowErrorLog = false;
    imp.FileName = line.positional[2];

    auto session = OpenDatabase(line.positional[0], line.password);
    TABSTable table("ImportTable");
    table.SetEngineSession(session.get());
    table.SetDatabaseName(session->databaseName);
    table.SetTableName(ToAnsi(line.positional[1]));
    imp.DataSet = &table;

    Progress progress;
    auto done = [&] { return imp.ImportedRecs() + imp.ErrorCount(); };
    imp.OnBeforeImport = [&] { session->StartTransaction(); };
    imp.OnNeedCommit = [&] {
        session->Commit(true);
        session->StartTransaction();
    };
    imp.OnImportRecord = [&] { progress.Update(done(), imp.TotalRecCount()); };
    auto report = [&](const std::string& text) {
        progress.Clear();
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", text.c_str());
        progress.Update(done(), imp.TotalRecCount(), true);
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
