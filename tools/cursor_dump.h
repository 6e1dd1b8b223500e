#pragma once
// kvarnis-db dump FILE TABLE --index NAME [--csv] [--password P]: the rows of
// a table in the order of one of its indexes, walked through a cursor
// (index_order_dump.cpp). The lines are those of the plain dump
// (table_commands.h); dump hands over to this when --index is given.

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

// Calls `header` once with the field names and `row` with every record in the
// order of the index `index`, values as UTF-8 text (field_text.h) and nullopt
// for NULL; memo texts and BLOB sizes are read through the cursor's BLOB
// streams. Names are ANSI. An index the table does not have raises
// std::runtime_error.
void ForEachRowInIndexOrder(
    engine::TABSLocalSession& session, const std::string& table, const std::string& index,
    const std::function<void(const std::vector<std::string>&)>& header,
    const std::function<void(const std::vector<std::optional<std::string>>&)>& row);

int runIndexOrderedDump(std::span<const std::string_view> args);

}  // namespace kvarnis::tools
