#pragma once
// The typed Jet value of one exported column of the current row, from the
// row's raw text or, when the engine's text is unchanged, the field itself.

#include <string>

#include "export/engine/export_columns.h"
#include "export/engine/export_formats.h"
#include "export/engine/export_row.h"
#include "export/mdb/jet_column.h"

namespace kvarnis::mdb {

// `column` is the Jet column the export column went to. EQExportError with
// the Jet engine's messages (jet_names.h) for a text it cannot take.
JetValue accessValue(const qexport::TQExportColumn& exported, const qexport::TQExportCol& col,
                     const JetColumn& column, const qexport::TQExportFormats& formats);

// The date-time number (days since 1899-12-30) of a calendar date and time.
double dateNumber(int year, int month, int day, int hour, int minute, int second);

// The Jet column for an exported column (types in qexport3_access.h).
JetColumn accessColumn(const qexport::TQExportColumn& exported, std::u16string name);

}  // namespace kvarnis::mdb
