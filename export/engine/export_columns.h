#pragma once
// TQExportColumns: the exported columns of one run, one TQExportColumn per
// column in output order, built by the engine at the beginning of every run
// from ExportedFields, the dataset's fields and the name=value lists.
//
// Data type classes by field type:
//   ftString ftFixedChar ftWideString ftMemo ftFmtMemo ftBlob ftGuid  -> ectString
//   ftSmallint ftInteger ftWord ftAutoInc                             -> ectInteger
//   ftLargeint                                                        -> ectBigint
//   ftFloat ftBCD ftFMTBcd                                            -> ectFloat
//   ftCurrency -> ectCurrency   ftDate -> ectDate   ftTime -> ectTime
//   ftDateTime ftTimeStamp -> ectDateTime   ftBoolean -> ectBoolean
//   anything else                                                     -> ectUnknown
// The class order matters: the classes before ectString are numeric, those
// before ectDate are numbers.

#include <string>
#include <vector>

#include "platform/dataset/field.h"

namespace kvarnis::qexport {

enum TQExportColType {
    ectInteger, ectBigint, ectFloat, ectCurrency, ectDate, ectTime, ectDateTime,
    ectString, ectBoolean, ectUnknown,
};
enum TQExportColAlign { ecaLeft, ecaCenter, ecaRight };

TQExportColType columnTypeOf(dataset::TFieldType type);
// "Integer", "Float", "Currency", "Date", "Time", "DateTime", "String",
// "Boolean", "Unknown"; ectBigint shows as "Integer".
const char* columnTypeName(TQExportColType type);
// "CHAR(<size>)", "INTEGER", "DOUBLE PRECISION", "DATE", "BLOB", "CLOB" or "UNKNOWN".
std::string sqlTypeName(dataset::TFieldType type, int size);
// Binary large objects and memos: left out when ExportedFields is empty.
bool isBlobType(dataset::TFieldType type);
bool isMemoType(dataset::TFieldType type);

struct TQExportColumn {
    int FieldIndex = -1;                  // index of the source field in DataSet->Fields()
    dataset::TField* Field = nullptr;     // the source field, valid while the run lasts
    TQExportColType ColType = ectUnknown;
    std::string Name;                     // the field name (ANSI)
    std::string Caption;                  // ANSI
    int Width = 0;                        // in characters
    TQExportColAlign ColAlign = ecaLeft;
    std::string Format;                   // the pattern the values are written with; "" for none
    std::string SQLType;
    int Length = 0;                       // text length for string columns
    bool IsBlob = false;
    bool IsMemo = false;
    bool IsVisible = true;

    bool IsNumeric() const { return ColType < ectString; }
    bool IsNumber() const { return ColType < ectDate; }
    bool IsString() const { return ColType == ectString; }
};

class TQExportColumns {
  public:
    int Count() const { return static_cast<int>(items_.size()); }
    TQExportColumn& operator[](int i) { return items_.at(static_cast<std::size_t>(i)); }
    const TQExportColumn& operator[](int i) const { return items_.at(static_cast<std::size_t>(i)); }
    TQExportColumn& Add(TQExportColumn column) {
        items_.push_back(std::move(column));
        return items_.back();
    }
    // The column of that name (letter case ignored); -1 when absent.
    int IndexOfName(std::string_view name) const;
    void Clear() { items_.clear(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<TQExportColumn> items_;
};

}  // namespace kvarnis::qexport
