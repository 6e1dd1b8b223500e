#pragma once
// How a data text becomes a cell: the column's kind decides whether the text
// is read as a number, a date-time or a boolean; what cannot be read stays text.

#include <string>
#include <variant>

namespace kvarnis::exportxls {

// The value kinds of exported columns.
enum class XlsColumnKind { Integer, LargeInt, Float, Currency, Date, Time, DateTime, String, Boolean, Unknown };

struct BlankCell {};
struct TextCell {
    std::string text;   // ANSI
};
struct NumberCell {
    double value;
};
struct BooleanCell {
    bool value;
};
using CellValue = std::variant<BlankCell, TextCell, NumberCell, BooleanCell>;

// The first rule that applies:
//  1. an empty text is a blank cell;
//  2. a text equal to `nullString` (case-sensitive) is that text;
//  3. date, time and date-time columns read the text as a date-time: a value
//     up to 1 (a time of day, a date not after 1899-12-31) is the value
//     formatted with `dateTimeFormat`; above 60 the number unchanged; above 1
//     and up to 60 the number minus 1, because the spreadsheet's 1900 calendar
//     counts a 29 February 1900;
//  4. string and unknown columns: the text;
//  5. boolean columns read the text as a boolean ("true"/"false" in any case,
//     or a number); the value is whether the text equals `booleanTrue`
//     ignoring case;
//  6. numeric columns: the text read as a floating-point number;
//  7. a text rules 3, 5 or 6 cannot read: the text.
CellValue cellValueOf(const std::string& text, XlsColumnKind kind, const std::string& nullString,
                      const std::string& booleanTrue, const std::string& dateTimeFormat);

// Whether a text reads as a boolean: "true" or "false" in any letter case, or a number.
bool readsAsBoolean(const std::string& text);

}  // namespace kvarnis::exportxls
