#pragma once
// String comparison with the user's locale, as CompareStringA/W would give it:
// an ICU collator for the locale of regional_settings.h (userLocale()).
// Results are <0, 0 or >0.

#include <string_view>

namespace kvarnis::os {

// ANSI (code page) text. Texts of the bytes the per-byte table knows
// (ansi_collation_table.h) are ordered by it, others by the collator.
int compareAnsi(std::string_view a, std::string_view b, bool ignoreCase = false);
// The same always through the collator (the table is checked against it).
int compareAnsiByCollator(std::string_view a, std::string_view b, bool ignoreCase = false);
// UTF-16 text.
int compareUtf16(std::u16string_view a, std::u16string_view b, bool ignoreCase = false);
// UTF-8 text (GUI side).
int compareUtf8(std::string_view a, std::string_view b, bool ignoreCase = false);

}  // namespace kvarnis::os
