#pragma once
// kvarnis-db schema (schema_commands.cpp): the definitions of a database's
// tables as the engine keeps them.

#include <span>
#include <string_view>

namespace kvarnis::tools {

int runSchema(std::span<const std::string_view> args);

}  // namespace kvarnis::tools
