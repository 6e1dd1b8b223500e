#pragma once
// Session and database names compare ignoring case, in the engine's code page.

#include <string_view>

namespace kvarnis::engine {

bool SameName(std::string_view a, std::string_view b);
// True for an empty text or one of blanks only.
bool BlankName(std::string_view name);

}  // namespace kvarnis::engine
