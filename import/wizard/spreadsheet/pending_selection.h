#pragma once
// The pending selection of cell picking: the cells a user gathers in a preview
// grid with Ctrl and Shift before Enter hands them to the focused field. It is a
// field row of its own, made in the field rows' list so that its ranges are
// prepared against the same workbook; every range names its sheet. Qt-free.
//
// Rows and columns are 1-based, as in the range language.

#include <memory>
#include <string>

#include "import/xls/map_range.h"

namespace kvarnis::import::wizard {

class PendingSelection {
  public:
    // Starts picking on a sheet (position from 0); picking that is under way on
    // another sheet, or in another list, starts over.
    void begin(TMapRowList& list, int sheetIndex, const std::string& sheetName);
    void discard();
    bool active() const { return row_ != nullptr; }
    int sheetIndex() const { return sheetIndex_; }
    // Requires active().
    const TMapRow& row() const { return *row_; }

    // Ctrl+click on a cell: adds it, or takes it out when the selection holds it.
    void toggleCell(int row, int col);
    // Ctrl+click on a header: the whole column or row, read forward.
    void addColumn(int col);
    void addRow(int row);
    // Shift+click: the run from (fromRow, fromCol) to (toRow, toCol) along
    // their common column or row, in that order; a start the selection already
    // holds is not taken twice. Cells on neither a common column nor row add
    // the clicked cell alone.
    void addRun(int fromRow, int fromCol, int toRow, int toCol);

    // Whether the sheet cell is in the selection.
    bool contains(int sheetIndex, int row, int col) const;

    // Every addition throws what preparing the range throws (an empty column or
    // row: "Col %d not found in the sheet %s") and then leaves the selection as
    // it was.

  private:
    TMapRange onSheet() const;
    void append(TMapRange range);

    TMapRowList* list_ = nullptr;
    int sheetIndex_ = -1;
    std::string sheetName_;
    std::unique_ptr<TMapRow> row_;
};

}  // namespace kvarnis::import::wizard
