#pragma once
// The names Jet accepts for tables and columns, with the messages of the
// Jet engine for those it refuses.
//
// A name has 1 to 64 characters, does not begin with a space and holds none
// of . ! ` [ ] and no control character (below U+0020). Names are compared
// without regard to letter case.

#include <string>
#include <string_view>

namespace kvarnis::mdb {

namespace messages {
// The placeholder is the name (UTF-8).
inline constexpr std::string_view kInvalidName =
    "'%s' is not a valid name.  Make sure that it does not include invalid characters or "
    "punctuation and that it is not too long.";
// Placeholders: the column, the table.
inline constexpr std::string_view kDuplicateField = "Field '%s' already exists in table '%s'.";
// The placeholder is the database file.
inline constexpr std::string_view kFileNotFound = "Could not find file '%s'.";
// The placeholder is the table.
inline constexpr std::string_view kTableNotFound =
    "The Microsoft Jet database engine cannot find the input table or query '%s'.  Make sure it "
    "exists and that its name is spelled correctly.";
inline constexpr std::string_view kTypeMismatch = "Data type mismatch in criteria expression.";
inline constexpr std::string_view kOverflow = "Numeric field overflow.";
inline constexpr std::string_view kFieldTooSmall =
    "The field is too small to accept the amount of data you attempted to add.  Try inserting or "
    "pasting less data.";
inline constexpr std::string_view kRecordTooLarge = "Record is too large.";
// The placeholder is the database file.
inline constexpr std::string_view kCannotOpenExisting =
    "The database '%s' exists; adding a table to an existing database is not supported yet.";
}  // namespace messages

bool isValidJetName(std::u16string_view name);
// Letter case ignored (the whole of Unicode's simple lower case is not
// needed: ASCII and Cyrillic are folded).
bool sameJetName(std::u16string_view a, std::u16string_view b);

}  // namespace kvarnis::mdb
