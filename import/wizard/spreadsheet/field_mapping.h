#pragma once
// The ranges of the wizard's destination fields: one field row (TMapRow) per
// field, in the table's field order, and the numbers of leading rows and
// columns to skip. Qt-free.
//
// While a workbook is bound every range added is prepared against it (its sheet
// resolved, its open ends filled from the sheet's used cells), so the rows show
// and count what the import will read. Field names are ANSI, as the engine has
// them; range texts handed in and out by map()/setMap() are ANSI too (the
// engine's Map lines are), while TMapRange texts and sheet names are UTF-8.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "import/xls/map_range.h"

namespace kvarnis::import::wizard {

enum class FillAxis { Columns, Rows };

class FieldMapping {
  public:
    FieldMapping();

    // Replaces the fields; every range is dropped.
    void setFields(const std::vector<std::string>& ansiNames);
    const std::vector<std::string>& fields() const { return fields_; }
    std::size_t size() const { return fields_.size(); }

    // Binds the rows to a loaded workbook (nullptr unbinds) and prepares every
    // range again. A row whose ranges the workbook cannot resolve (a sheet it
    // lacks) stays unbound with its text as it was, so that nothing is lost; the
    // import reports it when it runs.
    void bind(TxlsFile* file);
    TxlsFile* file() const { return bound_ ? bound_->file() : nullptr; }
    // The list new rows are made in: bound when a workbook is, else the free one.
    TMapRowList& list() { return bound_ ? *bound_ : free_; }

    const TMapRow& row(std::size_t field) const { return *rows_.at(field); }

    // One entry per field that has ranges: (field name, range text), ANSI.
    std::vector<std::pair<std::string, std::string>> map() const;
    // Replaces every field's ranges. Names are matched ignoring letter case;
    // unknown names are passed over. A text the range language refuses throws
    // its ExlsFileError before anything is changed.
    void setMap(const std::vector<std::pair<std::string, std::string>>& map);

    int skipCols() const { return free_.skipCols; }
    int skipRows() const { return free_.skipRows; }
    void setSkipCounts(int cols, int rows);

    void clearField(std::size_t field);
    void clearAll();

    // Field rows are rebuilt from whole range lists, each range prepared as it
    // is added; a preparation failure throws and leaves the row as it was.
    void setRanges(std::size_t field, const std::vector<TMapRange>& ranges);
    void addRange(std::size_t field, const TMapRange& range);
    void replaceRange(std::size_t field, std::size_t index, const TMapRange& range);
    // Removes the ranges at `indexes` (any order, duplicates ignored).
    void removeRanges(std::size_t field, const std::vector<int>& indexes);
    // Swaps the range at `index` with its neighbour `index + delta`; returns the
    // new index of the moved range (unchanged when there is no neighbour).
    int moveRange(std::size_t field, int index, int delta);
    // Cell picking's Enter: the field's ranges at `selected` are removed and the
    // pending ranges appended.
    void applySelection(std::size_t field, const std::vector<int>& selected, const TMapRow& pending);

    // Field i (in list order) gets the i-th used column (or row) of the sheet at
    // `sheetIndex` of the bound workbook, read forward with both ends open and
    // the sheet named in the selector; fields beyond the used count get none.
    void autoFill(FillAxis axis, int sheetIndex);

    // Some field's ranges hold at least one cell (after the skip counts).
    bool hasMappedCell() const;

  private:
    std::unique_ptr<TMapRow> makeRow(const std::vector<TMapRange>& ranges);

    std::vector<std::string> fields_;
    TMapRowList free_;
    std::unique_ptr<TMapRowList> bound_;
    std::vector<std::unique_ptr<TMapRow>> rows_;
};

}  // namespace kvarnis::import::wizard
