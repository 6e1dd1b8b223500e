#pragma once
// SheetGrid: the preview grid of one worksheet, and the mouse and keys of cell
// picking on it. A click with Ctrl or Shift on a cell, a column header or a row
// header is reported as a pick and moves the grid's current cell, nothing
// else; while picking is under way Enter accepts, Esc cancels, and a plain
// click or the grid losing the focus discards. What a pick means is the page's
// business (pending_selection.h).

#include <QTableView>

#include "import/wizard/spreadsheet/sheet_model.h"

namespace kvarnis::import::wizard {

class SheetGrid : public QTableView {
    Q_OBJECT
  public:
    static constexpr int kDefaultColumnWidth = 64;
    static constexpr int kRowHeight = 16;
    static constexpr int kHeaderColumnWidth = 30;
    static constexpr int kTextMargin = 10;

    // The grid takes ownership of the model.
    explicit SheetGrid(SheetModel* model, QWidget* parent = nullptr);
    SheetModel* sheetModel() const { return model_; }

    // Widens every column to its longest preview text + 10 pixels, at most
    // `maxWidth`; no column is narrower than the default width.
    void fitColumns(int maxWidth);

    // The page says whether a pending selection exists (Enter and Esc are the
    // grid's only while it does).
    void setPicking(bool picking) { picking_ = picking; }

  signals:
    // Rows and columns 0-based. `run` is a Shift+click: from the current cell
    // (fromRow, fromCol; -1 when there is none) to the clicked one.
    void cellPicked(int row, int col, bool run, int fromRow, int fromCol);
    void columnPicked(int col);
    void rowPicked(int row);
    void pickAccepted();
    void pickDiscarded();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool cellPress(const QPoint& at, Qt::KeyboardModifiers modifiers);

    SheetModel* model_;
    bool picking_ = false;
};

}  // namespace kvarnis::import::wizard
