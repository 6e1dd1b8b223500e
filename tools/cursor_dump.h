#pragma once
// kvarnis-db dump through a cursor (cursor_dump.cpp), for the forms of dump
// that need one:
//   dump FILE TABLE [--index NAME] [--filter EXPR [--nocase] [--no-partial]]
//        [--csv] [--password P]
// --index walks the rows in the order of that index instead of physical
// order; --filter shows only the rows for which the engine's filter
// expression is true, as a filtered dataset of the program shows them
// (comparisons partial unless --no-partial: Name = 'Ab*' takes every name
// that begins with Ab; --nocase compares texts ignoring case). The lines are
// those of the plain dump (table_commands.h); dump hands over to this when
// --index or --filter is given.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::engine {
class TABSLocalSession;
}

namespace kvarnis::tools {

// Which rows a cursor dump shows and in what order. Texts are ANSI.
struct CursorDumpView {
    std::string index;   // empty: physical order
    std::string filter;  // empty: every row
    bool caseInsensitive = false;
    bool partialCompare = true;
};

// Calls `header` once with the field names and `row` with every row the view
// shows, in its order; values as cursor_row_text.h gives them. An index the
// table does not have raises std::runtime_error; a filter the engine cannot
// read raises the engine's EABSException before `header` is called.
void ForEachShownRow(
    engine::TABSLocalSession& session, const std::string& table, const CursorDumpView& view,
    const std::function<void(const std::vector<std::string>&)>& header,
    const std::function<void(const std::vector<std::optional<std::string>>&)>& row);

int runCursorDump(std::span<const std::string_view> args);

}  // namespace kvarnis::tools
