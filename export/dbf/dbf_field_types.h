#pragma once
// The dBASE field each exported column becomes, by its type class:
//   memo or blob column                "M" 10 (the first block number of the memo)
//   ectInteger                         "N" 11.0
//   ectBigint                          "N" 20.0
//   ectFloat, ectCurrency              "N" size.decimals from ColumnsPrecision
//                                      ("NAME=size,decimals"); without an entry,
//                                      or with a size that is not positive,
//                                      DefaultFloatSize.DefaultFloatDecimal
//   ectString                          "C" with the column's length, at most 255
//   ectBoolean                         "L" 1
//   ectDate, ectTime, ectDateTime      "D" 8 (dBASE III has no times: a time
//                                      keeps only its day, 30.12.1899)
//   ectUnknown                         "C" 50

#include "export/dbf/dbf_layout.h"
#include "export/engine/export_columns.h"
#include "export/engine/name_value_list.h"

namespace kvarnis::qexport::dbf {

inline constexpr int kMemoFieldLength = 10;
inline constexpr int kMaxCharLength = 255;

struct FloatPrecision {
    int size = 15;
    int decimals = 4;
};

// Type letter, length and decimals of the field for `column` (name and
// offset are left to the caller).
DbfField fieldForColumn(const TQExportColumn& column, const TNameValueList& columnsPrecision,
                        FloatPrecision defaults);

}  // namespace kvarnis::qexport::dbf
