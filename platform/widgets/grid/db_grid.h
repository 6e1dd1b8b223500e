#pragma once
// DBGrid: the data grid of the pages, built from a declared GridDeclaration over a
// TDataSource (through a DataSetTableModel).
//
// Layout: the grouped two-level column header (titleLines lines tall, title
// clicks emitted as titleButtonClicked), a record indicator in the vertical
// header (current row, edit and insert marks), resizable columns as wide as
// their declared characters, grid lines, word-wrapped cells, the horizontal
// scroll bar always shown, whole-row selection when the GridDeclaration asks for it
// (and with Shift a run of several rows for a multi-select grid, whose row
// heights can then be dragged), "…" for cut-off text when the GridDeclaration asks.
//
// Behaviour: the view's current row is the dataset's current record; moving
// to another row posts the record left (an unchanged new record is
// cancelled), and when that post is refused the view stays on the record in
// edit. Tab and Shift+Tab move between cells; Down on the last row appends a
// record; Ctrl+Delete asks "Удалить запись?" before deleting; Escape asks
// "Отменить изменения для этой записи?" before cancelling a changed record.
// Cells show their whole text in a hint window sized by onCreateHintWindow.
//
// Editors come from each column's CellEditor: a dictionary drop-down (its
// dataset supplied by the LookupResolver), a 0.01 spin box, a check box, or
// plain text.

#include <QPointer>
#include <QTableView>
#include <functional>

#include "platform/widgets/grid/cell_hint_window.h"
#include "platform/widgets/grid/grid_declaration.h"

namespace kvarnis::dataset {
class TDataSet;
class TDataSource;
}  // namespace kvarnis::dataset

namespace kvarnis::widgets::grid {

class DataSetTableModel;
class GroupedHeaderView;

// The dataset that serves a drop-down's list; nullptr leaves the column a
// plain text column.
using LookupResolver = std::function<dataset::TDataSet*(const DropDownDeclaration&)>;

class DBGrid : public QTableView {
    Q_OBJECT
  public:
    // Blank pixels a column gets besides its declared characters.
    static constexpr int kColumnMargin = 8;

    // `declaration` must outlive the grid (it is the declared constant data).
    explicit DBGrid(const GridDeclaration& declaration, LookupResolver lookups = {},
                    QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(dataset::TDataSource* source);
    dataset::TDataSource* dataSource() const;
    dataset::TDataSet* dataSet() const;

    const GridDeclaration& gridDeclaration() const { return declaration_; }
    DataSetTableModel* dataModel() const { return model_; }
    GroupedHeaderView* groupedHeader() const { return header_; }
    // The width a column of `characters` characters gets in this grid's font.
    int columnWidthFor(int characters) const;

    // Sizes each cell hint before it is shown; defaultCellHintSizing unless the page sets another.
    std::function<void(const CellHintRequest&, CellHintSettings&)> onCreateHintWindow =
        defaultCellHintSizing;
    CellHintWindow* hintWindow() const { return hint_; }
    // Shows the hint of the cell under `viewportPos` (what resting the pointer does).
    void showCellHint(const QPoint& viewportPos);

    // Asks "Удалить запись?" and deletes the current record on Yes.
    bool deleteCurrentRecord();
    // Cancels the record's changes; a changed record is cancelled only after
    // "Отменить изменения для этой записи?" is answered Yes.
    bool cancelCurrentChanges();
    // Appends a record after the last one and goes to it (Down on the last row).
    bool appendRecord();

    // The cell editor open now; nullptr when none.
    QWidget* openEditor() const { return openEditor_; }

    // Opens the editor of `index` (the view's own slot; the override below is not public).
    using QTableView::edit;

  signals:
    // The title of the column showing `fieldName` was clicked.
    void titleButtonClicked(const QString& fieldName);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    bool selectsRows() const { return declaration_.rowSelect || declaration_.multiSelect; }
    void applyDeclaration();
    void installDelegates(const LookupResolver& lookups);
    // Puts the view's current cell on the model's current row (or on the cell
    // with rejected input, whose editor opens again).
    void followModel();
    void followModelLater();
    void onModelCurrentRowChanged(int row);
    void onInputRejected(const QModelIndex& index);
    void watchEditor(QWidget* editor);
    // Commits the open editor (the dataset is about to post); false when its input is refused.
    bool commitOpenEditor();

    const GridDeclaration& declaration_;
    DataSetTableModel* model_;
    GroupedHeaderView* header_;
    CellHintWindow* hint_;
    QPointer<QWidget> openEditor_;
    bool following_ = false;
    bool followQueued_ = false;
    bool inCurrentChanged_ = false;
};

}  // namespace kvarnis::widgets::grid
