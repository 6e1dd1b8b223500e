/*
 * Prints a table's rows through an engine cursor, in index order or filtered when asked.
 * runCursorDump turns the arguments into a CursorDumpView, picks a line format and opens the
 * database; ForEachShownRow sets the cursor up from the view and passes names and rows to two
 * callbacks. Arguments and names go to the engine as ANSI, while the text that reaches the
 * callbacks is UTF-8.
 */
#include "tools/cursor_dump.h"

#include <cstdio>
#include <stdexcept>

#include "dbengine/access/cursor/local_cursor.h"
#include "platform/os/code_page.h"
#include "tools/cursor_row_text.h"
#include "tools/table_command_line.h"
#include "tools/table_commands.h"

namespace kvarnis::tools {

using namespace kvarnis::engine;

void ForEachShownRow(
    TABSLocalSession& session, const std::string& table, const CursorDumpView& view,
    const std::function<void(const std::vector<std::string>&)>& header,
    const std::function<void(const std::vector<std::optional<std::string>>&)>& row) {
    TABSLocalCursor cursor(session, table);
    cursor.OpenTable();
    if (!view.index.empty()) {
        // The cursor takes an unknown name for physical order; asked for an
        // index order, the command says so instead.
        if (!cursor.IndexDefs().FindByName(view.index))
            throw std::runtime_error("table " + os::ansiToUtf8(table) + " has no index " +
                                     os::ansiToUtf8(view.index));
        cursor.SetIndexName(view.index);
    }
    if (!view.filter.empty())
        cursor.SetFilterExpression(view.filter, view.caseInsensitive, view.partialCompare);

    header(FieldNamesText(cursor));
    // One buffer serves all rows. ReadRowText frees the BLOB copies tied to it before the next
    // GetRecord fills it again.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(cursor.RecordBufferSize()));
    std::vector<std::optional<std::string>> values;
    cursor.First();
    while (cursor.GetRecord(TABSGetMode::Next, buffer.data()) == cgrOk) {
        ReadRowText(cursor, buffer.data(), values);
        row(values);
    }
}

int runCursorDump(std::span<const std::string_view> args) {
    return RunWithReadableErrors([&] {
        const TableCommandLine line = ParseTableCommandLine(
            args, {"--index", "--filter"}, {"--csv", "--nocase", "--no-partial"}, 2, 2);
        CursorDumpView view;
        if (const auto index = line.Value("--index")) {
            view.index = ToAnsi(*index);
            // An empty name in the view means physical order, so without this check the option
            // would be silently ignored.
            if (view.index.empty()) throw std::invalid_argument("--index needs an index name");
        }
        if (const auto filter = line.Value("--filter")) view.filter = ToAnsi(*filter);
        // An empty --filter counts as no filter: alone it shows every row, and with --nocase or
        // --no-partial it is refused.
        if ((line.Has("--nocase") || line.Has("--no-partial")) && view.filter.empty())
            throw std::invalid_argument("--nocase and --no-partial go with --filter");
        view.caseInsensitive = line.Has("--nocase");
        view.partialCompare = !line.Has("--no-partial");

        // Chosen once, so the header and the rows share one format.
        const auto format = line.Has("--csv") ? CsvLine : PlainLine;
        // Written by length, so a zero byte inside a value does not cut the line short.
        auto print = [](const std::string& text) {
            std::fwrite(text.data(), 1, text.size(), stdout);
        };
        auto session = OpenDatabase(line.positional[0], line.password);
        ForEachShownRow(
            *session, ToAnsi(line.positional[1]), view,
            [&](const std::vector<std::string>& names) {
                print(format(std::vector<std::optional<std::string>>(names.begin(), names.end())));
            },
            [&](const std::vector<std::optional<std::string>>& values) { print(format(values)); });
        std::fflush(stdout);
        return 0;
    });
}

}  // namespace kvarnis::tools
