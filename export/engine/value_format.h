#pragma once
// Formatting one exported value by its column's type class, as writers that
// want display texts get them:
//   ectInteger   the text read as an integer (0 when unreadable), written
//                with the column's pattern as a floating-point number
//   ectBigint    likewise, read as a 64-bit integer
//   ectFloat, ectCurrency  read as a floating-point number, written with the pattern
//   ectDate, ectTime, ectDateTime  read as a date-time, written with the
//                date-time format
//   others       unchanged
// A text that cannot be read (except by the integer classes) or formatted
// gives the empty text; it never stops an export. Number patterns and date
// formats use the process-wide regional separators. Texts are ANSI.

#include <string>
#include <string_view>

#include "export/engine/export_columns.h"

namespace kvarnis::qexport {

std::string formatExportValue(TQExportColType type, std::string_view text, std::string_view format);

}  // namespace kvarnis::qexport
