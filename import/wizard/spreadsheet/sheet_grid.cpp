/*
 * Lays out the preview table and turns mouse and key input into pick signals. An event filter on
 * the viewports of the cells and both headers sees presses before the table does: a left press
 * with Ctrl or Shift is consumed and reported, while another press goes on to the table, after
 * pickDiscarded if picking is under way. The picking_ flag, set from outside, also decides whether
 * keys and focus loss concern picking. The picked cells themselves are not stored here.
 */
#include "import/wizard/spreadsheet/sheet_grid.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <vector>

namespace kvarnis::import::wizard {

namespace {
bool picks(Qt::KeyboardModifiers m) { return m & (Qt::ShiftModifier | Qt::ControlModifier); }
// Qt sends a double click in place of the second press, so two quick Ctrl+clicks still count as
// two presses.
bool isPress(const QEvent* e) {
    return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
}
}  // namespace

SheetGrid::SheetGrid(SheetModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    model_->setParent(this);
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    // The minimum taken from the style could be larger than the 16-pixel rows, so both headers
    // lower it to 1.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(kHeaderColumnWidth);
    // Mouse events in a scroll area arrive at its viewport, so the filter is installed there and
    // not on the grid or the headers.
    viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
}

void SheetGrid::fitColumns(int maxWidth) {
    const TxlsWorkSheet& sheet = model_->sheet();
    const QFontMetrics metrics(font());
    std::vector<int> widths(SheetModel::kColumns, kDefaultColumnWidth);
    // Only stored cells of the previewed rows are measured, not the full grid of 256 columns.
    const int rows = std::min(sheet.rowCount(), model_->rowCount());
    for (int r = 0; r < rows; ++r) {
        const TxlsRow row = sheet.row(r);
        for (std::size_t i = 0; i < row.cellCount(); ++i) {
            const int c = row.cellAt(i).col();
            // A column already at the limit cannot grow, so its further cells are not evaluated.
            if (c >= SheetModel::kColumns || widths[static_cast<std::size_t>(c)] >= maxWidth) continue;
            const int wanted = metrics.horizontalAdvance(model_->cellText(r, c)) + kTextMargin;
            int& width = widths[static_cast<std::size_t>(c)];
            // With `maxWidth` 200, a text of 150 pixels gives 160, one of 300 gives 200 and one of
            // 20 keeps the default 64.
            width = std::max(width, std::min(wanted, maxWidth));
        }
    }
    for (int c = 0; c < SheetModel::kColumns; ++c) setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

bool SheetGrid::cellPress(const QPoint& at, Qt::KeyboardModifiers modifiers) {
    const QModelIndex clicked = indexAt(at);
    if (!clicked.isValid()) return true;
    // Read before setCurrentIndex moves it: this is where a Shift run starts.
    const QModelIndex from = currentIndex();
    const bool run = modifiers & Qt::ShiftModifier;
    setFocus(Qt::MouseFocusReason);
    selectionModel()->setCurrentIndex(clicked, QItemSelectionModel::ClearAndSelect);
    emit cellPicked(clicked.row(), clicked.column(), run, from.isValid() ? from.row() : -1,
                    from.isValid() ? from.column() : -1);
    return true;
}

bool SheetGrid::eventFilter(QObject* watched, QEvent* event) {
    if (isPress(event)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton && picks(mouse->modifiers())) {
            if (watched == viewport()) return cellPress(at, mouse->modifiers());
            if (watched == horizontalHeader()->viewport()) {
                const int col = horizontalHeader()->logicalIndexAt(at);
                // Keys go to the focused widget, so a header pick focuses the grid for Enter and
                // Esc to reach it.
                setFocus(Qt::MouseFocusReason);
                if (col >= 0) emit columnPicked(col);
                return true;
            }
            if (watched == verticalHeader()->viewport()) {
                const int row = verticalHeader()->logicalIndexAt(at);
                setFocus(Qt::MouseFocusReason);
                if (row >= 0) emit rowPicked(row);
                return true;
            }
        } else if (picking_) {
            // Also reached by the other mouse buttons, with or without modifiers.
            emit pickDiscarded();
        }
    }
    return QTableView::eventFilter(watched, event);
}

void SheetGrid::keyPressEvent(QKeyEvent* event) {
    if (picking_) {
        switch (event->key()) {
            // Returning without the base call consumes the key, so it does not go on to a parent
            // dialog.
            case Qt::Key_Return:
            case Qt::Key_Enter: emit pickAccepted(); return;
            case Qt::Key_Escape: emit pickDiscarded(); return;
            default: break;
        }
    }
    QTableView::keyPressEvent(event);
}

void SheetGrid::focusOutEvent(QFocusEvent* event) {
    // A popup such as a context menu takes the focus only for a while, so it does not end picking.
    if (picking_ && event->reason() != Qt::PopupFocusReason) emit pickDiscarded();
    QTableView::focusOutEvent(event);
}

}  // namespace kvarnis::import::wizard
