#pragma once
// The columns of a Jet 4 table as the writer lays them out, and the typed
// values a row holds.
//
// Column kinds and their stored forms (type byte of the table definition):
//   0x01 Yes/No      no bytes in the row: the value is the column's bit of
//                    the row's null mask (1 = Yes); length 1
//   0x03 Integer     2 bytes, signed
//   0x04 Long        4 bytes, signed
//   0x05 Currency    8 bytes, signed, the amount times 10,000
//   0x07 Double      8 bytes, IEEE 754
//   0x08 Date/Time   8 bytes, a Double of days since 1899-12-30, the
//                    fraction the time of day
//   0x09 Binary      variable, at most 255 bytes (length 510 as Access gives it)
//   0x0A Text        variable, length = 2 x the characters (at most 255);
//                    jet_text.h
//   0x0B OLE, 0x0C Memo  variable, a 12-byte long-value reference in the row
//                    (jet_long_value.h); length 0
// Fixed columns (all but Text, Binary, OLE and Memo) take `length` bytes at
// their offset in the fixed area of the row; variable ones are numbered
// 0, 1, ... in column order for the row's offset table.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kvarnis::mdb {

enum class JetType : std::uint8_t {
    Boolean = 0x01, Integer = 0x03, Long = 0x04, Currency = 0x05, Double = 0x07,
    DateTime = 0x08, Binary = 0x09, Text = 0x0A, Ole = 0x0B, Memo = 0x0C,
};

struct JetColumn {
    std::u16string name;
    JetType type = JetType::Long;
    int maxChars = 0;          // Text: characters (1..255)
    bool compressed = true;    // Text and Memo: "Unicode compression"

    // Filled by layoutColumns.
    int number = 0;            // column number, 0-based
    bool fixed = true;
    int fixedOffset = 0;       // within the fixed area (after the row's column count)
    int varIndex = 0;          // position in the row's offset table
    int length = 0;            // bytes in the table definition

    bool isLongValue() const { return type == JetType::Ole || type == JetType::Memo; }
};

// Numbers the columns, places the fixed ones one after the other and counts
// the variable ones; returns the size of the fixed area.
int layoutColumns(std::vector<JetColumn>& columns);
int variableCount(const std::vector<JetColumn>& columns);

// A value: null, a Yes/No, an integer (Integer, Long, Currency in units of
// 1/10,000), a double (Double, Date/Time), a text or bytes.
using JetValue = std::variant<std::monostate, bool, std::int64_t, double, std::u16string,
                              std::vector<std::uint8_t>>;

}  // namespace kvarnis::mdb
