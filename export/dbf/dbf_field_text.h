#pragma once
// The fixed-length text of one non-memo field of a record, from the
// column's raw text (the field's own text value, read with "." as the
// decimal separator; not the display format):
//   an empty text (a null field)  blanks of the field's length, whatever its type
//   "C"  left-aligned, cut to the field's length and to at most 254
//        characters, blanks after it
//   "N"  float and currency columns: the text read as a number and written
//        with the field's decimals ("%<length>.<decimals>f": 3.14159 in
//        N 15.4 is nine blanks and "3.1416"); other columns: the text as it
//        is; right-aligned either way
//   "D"  the text read as a date-time, written "yyyymmdd"
//   "L"  "T" when the upper-cased text contains "TRUE", else "F" when it
//        contains "FALSE", else a blank
// EQExportError when a "D" text is not a date, a float text not a number,
// or an "N" text longer than its field (cutting it would write another
// number). Texts are ANSI.

#include <string>
#include <string_view>

#include "export/dbf/dbf_layout.h"
#include "export/engine/export_columns.h"

namespace kvarnis::qexport::dbf {

inline constexpr int kMaxCharText = 254;

std::string fieldText(const DbfField& field, TQExportColType type, std::string_view text);

}  // namespace kvarnis::qexport::dbf
