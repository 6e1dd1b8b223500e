#pragma once
// The table commands of kvarnis-db that change a database's tables
// (table_edit_commands.cpp): create-table, rename-table, empty-table,
// drop-table and copy-table. Each goes through a session and a cursor, so
// the engine's own messages are what the user sees.

#include <span>
#include <string_view>

namespace kvarnis::tools {

int runCreateTable(std::span<const std::string_view> args);
int runRenameTable(std::span<const std::string_view> args);
int runEmptyTable(std::span<const std::string_view> args);
int runDropTable(std::span<const std::string_view> args);
int runCopyTable(std::span<const std::string_view> args);

}  // namespace kvarnis::tools
