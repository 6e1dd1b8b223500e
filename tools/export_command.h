#pragma once
// kvarnis-db export (export_command.cpp).

#include <span>
#include <string_view>

namespace kvarnis::tools {

int runExport(std::span<const std::string_view> args);

}  // namespace kvarnis::tools
