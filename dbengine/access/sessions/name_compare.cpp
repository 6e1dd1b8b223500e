/*
 * Compares names through the platform's case-insensitive helper, and counts a name as blank when
 * it holds nothing but spaces.
 */
#include "dbengine/access/sessions/name_compare.h"

#include <algorithm>

#include "platform/os/code_page.h"

namespace kvarnis::engine {

bool SameName(std::string_view a, std::string_view b) {
    return os::ansiEqualIgnoringCase(a, b);
}

bool BlankName(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; });
}

}  // namespace kvarnis::engine
