#pragma once
// LookupEditor: the editor of a dictionary drop-down cell. A line edit with a
// list that drops down under it: the dictionary's shown rows in the declared
// columns (titles, widths in characters, column and row lines), a fixed
// number of rows tall. Typing (Backspace included) selects the first row
// whose value starts with the typed text, ignoring case (Backspace only
// when searchOnBackspace is on, as it is by default); Enter or a click
// picks the selected row: its value becomes the text and picked() is emitted.
// F4 or Alt+Down opens the list; Escape closes it.
//
// While the list is open it receives the keys (it is a popup); it passes the
// typing on to the line edit, as a completer does.

#include <QLineEdit>
#include <span>

#include "platform/widgets/grid/grid_declaration.h"

class QTableView;

namespace kvarnis::widgets::grid {

class DataSetTableModel;

class LookupEditor : public QLineEdit {
    Q_OBJECT
  public:
    static constexpr int kDropDownRows = 10;

    // `list` shows the dictionary; its column `valueColumn` holds the value
    // that is picked (a column past `columns` is kept hidden).
    LookupEditor(DataSetTableModel* list, int valueColumn, std::span<const LookupColumn> columns,
                 QWidget* parent = nullptr);

    QTableView* dropDown() const { return popup_; }
    bool isDropDownShown() const;
    void showDropDown();
    void hideDropDown();

    // The selected row of the list; -1 when none.
    int selectedRow() const;
    void selectRow(int row);
    // Selects the first row whose value starts with `text` (ignoring case) and
    // answers it; -1 (selection cleared) when none does or `text` is empty.
    int search(const QString& text);
    // Takes the value of `row` as the text, closes the list, emits picked().
    void pick(int row);
    // The value shown in `row` of the list.
    QString valueAt(int row) const;
    // Whether Backspace searches the list again for the text left.
    void setSearchOnBackspace(bool on) { searchOnBackspace_ = on; }
    bool searchOnBackspace() const { return searchOnBackspace_; }

  signals:
    void picked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DataSetTableModel* list_;
    int valueColumn_;
    QTableView* popup_;
    bool searchOnBackspace_ = true;
    bool backspacing_ = false;  // a Backspace that must not search is being typed
};

}  // namespace kvarnis::widgets::grid
