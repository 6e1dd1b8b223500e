#pragma once
// kvarnis-db locate (locate_command.cpp).

#include <span>
#include <string_view>

namespace kvarnis::tools {

int runLocate(std::span<const std::string_view> args);

}  // namespace kvarnis::tools
