/*
 * Collects picked cells into a scratch field row that lives beside the real ones. Clicks become
 * ranges that name the current sheet, and changes are made on a fresh copy of the row that
 * replaces the old one once it is complete. begin() must come before any picking, since the row is
 * created there in the caller's list; that list must outlive the selection, because a plain
 * pointer to it is kept.
 */
#include "import/wizard/spreadsheet/pending_selection.h"

namespace kvarnis::import::wizard {

void PendingSelection::begin(TMapRowList& list, int sheetIndex, const std::string& sheetName) {
    if (row_ && list_ == &list && sheetIndex_ == sheetIndex) return;
    list_ = &list;
    sheetIndex_ = sheetIndex;
    sheetName_ = sheetName;
    row_ = std::make_unique<TMapRow>(list_);
}

void PendingSelection::discard() {
    row_.reset();
    list_ = nullptr;
    sheetIndex_ = -1;
    sheetName_.clear();
}

TMapRange PendingSelection::onSheet() const {
    TMapRange range;
    range.sheetIDType = SheetSelector::ByName;
    range.sheetName = sheetName_;
    return range;
}

// The copy, the new range and the merging all happen in `next`, so an exception from add() or
// optimize() leaves row_ untouched.
void PendingSelection::append(TMapRange range) {
    auto next = std::make_unique<TMapRow>(list_);
    for (const TMapRange& r : row_->ranges()) next->add(r);
    next->add(std::move(range));
    next->optimize();
    row_ = std::move(next);
}

bool PendingSelection::contains(int sheetIndex, int row, int col) const {
    // Sheet positions count from 0 here, while the row is asked with a number counted from 1.
    return row_ && sheetIndex == sheetIndex_ && row_->contains(sheetName_, sheetIndex + 1, row, col);
}

void PendingSelection::toggleCell(int row, int col) {
    if (contains(sheetIndex_, row, col)) {
        auto next = std::make_unique<TMapRow>(list_);
        for (const TMapRange& r : row_->ranges()) next->add(r);
        if (next->removeCell(sheetName_, sheetIndex_ + 1, row, col)) row_ = std::move(next);
        return;
    }
    TMapRange cell = onSheet();
    cell.row1 = cell.row2 = row;
    cell.col1 = cell.col2 = col;
    append(cell);
}

void PendingSelection::addColumn(int col) {
    TMapRange range = onSheet();
    range.col1 = range.col2 = col;
    range.direction = RangeDirection::Forward;
    append(range);
}

void PendingSelection::addRow(int row) {
    TMapRange range = onSheet();
    range.row1 = range.row2 = row;
    range.direction = RangeDirection::Forward;
    append(range);
}

void PendingSelection::addRun(int fromRow, int fromCol, int toRow, int toCol) {
    TMapRange range = onSheet();
    if (fromCol == toCol) {
        const int step = toRow >= fromRow ? 1 : -1;
        // With C3 held, a run from C3 to C6 becomes C4 to C6; upward, the start moves to the row
        // above instead.
        if (fromRow != toRow && contains(sheetIndex_, fromRow, fromCol)) fromRow += step;
        range.col1 = range.col2 = toCol;
        range.row1 = fromRow;
        range.row2 = toRow;
        range.direction = step > 0 ? RangeDirection::Forward : RangeDirection::Backward;
    } else if (fromRow == toRow) {
        const int step = toCol >= fromCol ? 1 : -1;
        if (contains(sheetIndex_, fromRow, fromCol)) fromCol += step;
        range.row1 = range.row2 = toRow;
        range.col1 = fromCol;
        range.col2 = toCol;
        range.direction = step > 0 ? RangeDirection::Forward : RangeDirection::Backward;
    } else {
        range.row1 = range.row2 = toRow;
        range.col1 = range.col2 = toCol;
    }
    // One cell remains when the run was a single click, had no common line, or lost its start.
    if (range.row1 == range.row2 && range.col1 == range.col2) {
        if (contains(sheetIndex_, toRow, toCol)) return;
        range.direction = RangeDirection::None;
    }
    append(range);
}

}  // namespace kvarnis::import::wizard
