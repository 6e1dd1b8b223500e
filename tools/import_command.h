#pragma once
// kvarnis-db import (import_command.cpp).

#include <span>
#include <string_view>

namespace kvarnis::tools {

int runImport(std::span<const std::string_view> args);

}  // namespace kvarnis::tools
