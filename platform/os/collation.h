#pragma once
// String comparison with the user's locale, as CompareStringA/W would give it:
// an ICU collator for the locale of regional_settings.h (userLocale()).
// Results are <0, 0 or >0.

#include <cstddef>
#include <string_view>

namespace kvarnis::os {

// ANSI (code page) text. Texts of the bytes the per-byte table knows
// (ansi_collation_table.h) are ordered by it, others by the collator.
int compareAnsi(std::string_view a, std::string_view b, bool ignoreCase = false);
// The same for texts whose first `shared` bytes are known to be the same: a
// caller that has already walked them does not pay for them twice.
int compareAnsiSharing(std::string_view a, std::string_view b, std::size_t shared,
                       bool ignoreCase = false);
// The same always through the collator (the table is checked against it).
int compareAnsiByCollator(std::string_view a, std::string_view b, bool ignoreCase = false);
// For texts that are the same before `at` and each have a byte there, which
// differ: <0 or >0 when those two bytes decide the order alone (letters of
// different weight), 0 when more of the texts must be looked at. A search
// that has walked to the difference need not measure the texts first.
int compareAnsiAtDifference(std::string_view a, std::string_view b, std::size_t at);
// UTF-16 text.
int compareUtf16(std::u16string_view a, std::u16string_view b, bool ignoreCase = false);
// UTF-8 text (GUI side).
int compareUtf8(std::string_view a, std::string_view b, bool ignoreCase = false);

}  // namespace kvarnis::os
