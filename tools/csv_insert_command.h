#pragma once
// kvarnis-db insert (csv_insert_command.cpp): records of a CSV file added to
// a table in one transaction.

#include <span>
#include <string_view>

namespace kvarnis::tools {

int runInsert(std::span<const std::string_view> args);

}  // namespace kvarnis::tools
