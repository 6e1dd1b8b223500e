#pragma once
// TQExportRow: the record being exported, as texts. One TQExportCol per
// exported column in column order, with an index sorted by upper-cased name
// for lookups; the row also refers to the run's columns and formats.
//
// A column's Data is the field's own text (null fields NullString, byte-array
// fields NullString, booleans BooleanTrue or BooleanFalse) unless
// OnGetExportText replaced it; IsDefault says which. Writers that want
// display texts ask the engine for the formatted value (TQExport3::GetColData).

#include <string>
#include <string_view>
#include <vector>

#include "export/engine/export_columns.h"
#include "export/engine/export_formats.h"

namespace kvarnis::qexport {

struct TQExportCol {
    std::string Name;       // column name (ANSI)
    std::string Data;       // ANSI
    int ColumnIndex = -1;
    bool IsDefault = true;  // still the engine's own text
    bool IsNull = false;    // the field was null when the row was filled
};

class TQExportRow {
  public:
    TQExportRow(const TQExportColumns& columns, const TQExportFormats& formats)
        : columns_(&columns), formats_(&formats) {}

    int Count() const { return static_cast<int>(cols_.size()); }
    TQExportCol& operator[](int i) { return cols_.at(static_cast<std::size_t>(i)); }
    const TQExportCol& operator[](int i) const { return cols_.at(static_cast<std::size_t>(i)); }
    // The column of that name, letter case ignored; nullptr when absent.
    TQExportCol* ColByName(std::string_view name);
    const TQExportCol* ColByName(std::string_view name) const;
    TQExportCol& Add(std::string name, int columnIndex);
    void Clear();

    const TQExportColumns& Columns() const { return *columns_; }
    const TQExportFormats& Formats() const { return *formats_; }

  private:
    const TQExportColumns* columns_;
    const TQExportFormats* formats_;
    std::vector<TQExportCol> cols_;
    // Upper-cased names with their positions, sorted.
    std::vector<std::pair<std::string, int>> index_;
};

}  // namespace kvarnis::qexport
