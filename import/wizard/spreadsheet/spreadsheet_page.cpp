/*
 * Lets the user map workbook cells to fields. mapping_ holds the ranges and skip counts that the
 * lists, boxes and grids show; a typical handler changes it, rebuilds the range list, refreshes
 * the marks and emits mappingChanged. Cell picking is a separate state in pending_: grid signals
 * fill it after beginPicking, acceptPicking passes it to mapping_ and endPicking drops it. The
 * grids and mapping_ refer to file_, so the tabs are removed and mapping_ is unbound before file_
 * is cleared.
 */
#include "import/wizard/spreadsheet/spreadsheet_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "import/wizard/spreadsheet/loading_window.h"
#include "import/wizard/spreadsheet/range_editor.h"
#include "import/wizard/spreadsheet/sheet_grid.h"
#include "platform/os/code_page.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/utf8_text.h"

namespace kvarnis::import::wizard {

namespace {

// Returns the widget so that it can be named within the expression that creates it.
template <class W>
W* named(W* widget, const QString& name) {
    widget->setAccessibleName(name);
    return widget;
}

// A skip count box: digits only, short enough to stay an int.
QLineEdit* countBox(const QString& name, QWidget* parent) {
    auto* box = named(new QLineEdit(QStringLiteral("0"), parent), name);
    // Nine digits reach 999999999, below the int limit of 2147483647. The pattern also lets the
    // box be empty, which countOf reads as 0.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), box));
    box->setMaximumWidth(60);
    return box;
}

int countOf(const QLineEdit* box) { return box->text().isEmpty() ? 0 : box->text().toInt(); }

}  // namespace

SpreadsheetPage::SpreadsheetPage(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Диапазоны полей"));

    // The tools, in the order they stand: the range tools beside the ranges
    // list (hidden while cells are picked), the field tools below.
    struct Tool {
        // The text is the button's caption, tooltip and accessible name, and also the key by which
        // tool() finds it.
        const char* text;
        bool rangeTool;
        void (SpreadsheetPage::*handler)();
    };
    static const Tool kTools[] = {
        {"Добавить диапазон", true, &SpreadsheetPage::addRange},
        {"Редактировать диапазон", true, &SpreadsheetPage::editRange},
        {"Удалить диапазон", true, &SpreadsheetPage::deleteRanges},
        {"Переметить вверх", true, &SpreadsheetPage::moveUp},
        {"Переместить вниз", true, &SpreadsheetPage::moveDown},
        {"Автозаполнение по столбцам", false, &SpreadsheetPage::autoFillColumns},
        {"Автозаполнение по строкам", false, &SpreadsheetPage::autoFillRows},
        {"Очистить диапазоны поля", false, &SpreadsheetPage::clearFieldRanges},
        {"Очистить все диапазоны", false, &SpreadsheetPage::clearAllRanges},
    };

    tabs_ = named(new QTabWidget(this), QStringLiteral("Листы"));
    // Leaving a sheet drops the cells picked on it. removeTabs and buildTabs block this signal
    // while they change the tabs.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { endPicking(); });

    auto* fieldsBox = named(new QGroupBox(QStringLiteral("Поля"), this), QStringLiteral("Поля"));
    fields_ = named(new QListWidget(fieldsBox), QStringLiteral("Поля"));
    (new QVBoxLayout(fieldsBox))->addWidget(fields_);
    // The current row is already the new field here, so picking ends first: cells picked for the
    // old field must not be accepted into the new one.
    connect(fields_, &QListWidget::currentRowChanged, this, [this] {
        endPicking();
        refreshRanges();
        refreshMarks();
    });

    auto* rangesBox = named(new QGroupBox(QStringLiteral("Диапазоны"), this), QStringLiteral("Диапазоны"));
    ranges_ = named(new QListWidget(rangesBox), QStringLiteral("Диапазоны"));
    ranges_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(ranges_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { editRangeAt(ranges_->row(item)); });
    selection_ = named(new QListWidget(rangesBox), QStringLiteral("Выделенные ячейки"));
    // The ranges and the cells being picked share one place; beginPicking and endPicking switch
    // between them.
    rangeViews_ = new QStackedWidget(rangesBox);
    rangeViews_->addWidget(ranges_);
    rangeViews_->addWidget(selection_);
    rangeTools_ = new QWidget(rangesBox);
    auto* rangeToolsLayout = new QVBoxLayout(rangeTools_);
    rangeToolsLayout->setContentsMargins(0, 0, 0, 0);
    auto* fieldTools = new QWidget(this);
    auto* fieldToolsLayout = new QVBoxLayout(fieldTools);
    fieldToolsLayout->setContentsMargins(0, 0, 0, 0);
    for (const Tool& t : kTools) {
        const QString text = widgets::utf8Text(t.text);
        auto* button = named(new QToolButton(t.rangeTool ? rangeTools_ : fieldTools), text);
        button->setText(text);
        button->setToolTip(text);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QToolButton::clicked, this, t.handler);
        (t.rangeTool ? rangeToolsLayout : fieldToolsLayout)->addWidget(button);
        tools_.push_back(button);
    }
    rangeToolsLayout->addStretch();
    auto* rangesLayout = new QHBoxLayout(rangesBox);
    rangesLayout->addWidget(rangeViews_, 1);
    rangesLayout->addWidget(rangeTools_);

    auto* skipColsLabel = new QLabel(QStringLiteral("Проп. столбцов"), this);
    auto* skipRowsLabel = new QLabel(QStringLiteral("Проп. строк"), this);
    skipCols_ = countBox(QStringLiteral("Проп. столбцов"), this);
    skipRows_ = countBox(QStringLiteral("Проп. строк"), this);
    skipColsLabel->setBuddy(skipCols_);
    skipRowsLabel->setBuddy(skipRows_);
    // textEdited is emitted for typing but not for setText, so setSkipCounts and clearWorkbook can
    // write to the boxes without calling skipEdited.
    connect(skipCols_, &QLineEdit::textEdited, this, [this] { skipEdited(); });
    connect(skipRows_, &QLineEdit::textEdited, this, [this] { skipEdited(); });
    auto* skipLayout = new QGridLayout;
    skipLayout->addWidget(skipColsLabel, 0, 0);
    skipLayout->addWidget(skipCols_, 0, 1);
    skipLayout->addWidget(skipRowsLabel, 1, 0);
    skipLayout->addWidget(skipRows_, 1, 1);

    auto* hint = named(new QLabel(kHint, this), QStringLiteral("Подсказка"));
    hint->setWordWrap(true);

    auto* side = new QVBoxLayout;
    side->addWidget(fieldsBox, 1);
    side->addWidget(rangesBox, 1);
    side->addWidget(fieldTools);
    side->addLayout(skipLayout);
    auto* top = new QHBoxLayout;
    top->addWidget(tabs_, 3);
    top->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(hint);
}

SpreadsheetPage::~SpreadsheetPage() {
    // The grids read the workbook and the field rows: they go first.
    endPicking();
    // Left to the QWidget destructor, the grids would be deleted only after the members they read.
    removeTabs();
}

// ---- settings ----

void SpreadsheetPage::setFields(const std::vector<std::string>& fieldNames) {
    endPicking();
    mapping_.setFields(fieldNames);
    // Clearing the list changes its current row; with signals on, the row handler would run in the
    // middle of the rebuild.
    const QSignalBlocker block(fields_);
    fields_->clear();
    // Field names come in the ANSI code page, while the list shows Unicode.
    for (const std::string& name : fieldNames) fields_->addItem(widgets::utf8Text(os::ansiToUtf8(name)));
    refreshRanges();
    refreshMarks();
}

void SpreadsheetPage::setViewerRows(int rows) {
    // A count outside 1..kMaxViewerRows, such as 0, means the maximum.
    viewerRows_ = rows >= 1 && rows <= kMaxViewerRows ? rows : kMaxViewerRows;
    if (workbookLoaded()) {
        // A SheetModel takes its row count in the constructor, so a new count needs new tabs.
        removeTabs();
        buildTabs();
    }
}

void SpreadsheetPage::setMaxColumnWidth(int pixels) {
    maxColumnWidth_ = pixels;
    for (int i = 0; i < tabs_->count(); ++i) grid(i)->fitColumns(maxColumnWidth_);
}

void SpreadsheetPage::setFormats(const TQImportFormats& formats) {
    formats_ = formats;
    for (int i = 0; i < tabs_->count(); ++i) {
        grid(i)->sheetModel()->setFormats(formats_);
        // The formats change the texts, and with them the widths the columns need.
        grid(i)->fitColumns(maxColumnWidth_);
    }
}

// ---- workbook ----

void SpreadsheetPage::loadWorkbook(const std::string& fileName) {
    // The order matters: picking, the grids and mapping_ let go of the old workbook before file_
    // is cleared.
    endPicking();
    removeTabs();
    mapping_.bind(nullptr);
    file_.clear();
    file_.setFileName(fileName);
    try {
        LoadingWindow::run(this, [this] {
            file_.open();
            // Building the tabs measures the cell texts, so it runs under the loading window as
            // well.
            buildTabs();
        });
    } catch (...) {
        // Nothing loaded: the ranges stay, unbound, and count as such.
        removeTabs();
        // The tabs built before the failure are already gone, so no grid refers to the cleared
        // file.
        file_.clear();
        refreshRanges();
        refreshMarks();
        changed();
        // The page is consistent again at this point; reporting the failure is left to the caller.
        throw;
    }
    // Bound only after both opening and building the tabs succeeded.
    mapping_.bind(&file_);
    refreshRanges();
    refreshMarks();
    changed();
}

void SpreadsheetPage::clearWorkbook() {
    endPicking();
    removeTabs();
    mapping_.bind(nullptr);
    file_.clear();
    // Unlike a failed load, which keeps the ranges, clearing the workbook also drops them and the
    // skip counts.
    mapping_.clearAll();
    mapping_.setSkipCounts(0, 0);
    skipCols_->setText(QStringLiteral("0"));
    skipRows_->setText(QStringLiteral("0"));
    refreshRanges();
    changed();
}

bool SpreadsheetPage::workbookLoaded() const { return file_.loaded(); }

void SpreadsheetPage::buildTabs() {
    for (std::size_t i = 0; i < file_.sheetCount(); ++i) {
        const TxlsWorkSheet& sheet = file_.sheet(i);
        // The tab index equals the sheet index, and grid(), markOf() and autoFill() rely on that.
        // The lambdas below capture it by value because they outlive the loop.
        const int index = static_cast<int>(i);
        auto* model = new SheetModel(file_, sheet, viewerRows_);
        // The formats must be set before fitColumns, which measures the formatted texts.
        model->setFormats(formats_);
        model->setMarker([this, index](int row, int col) { return markOf(index, row, col); });
        auto* grid = new SheetGrid(model);
        const QString name = widgets::utf8Text(sheet.name());
        grid->setAccessibleName(name);
        grid->fitColumns(maxColumnWidth_);
        connect(grid, &SheetGrid::cellPicked, this, [this, index](int row, int col, bool run, int fromRow, int fromCol) {
            cellPicked(index, row, col, run, fromRow, fromCol);
        });
        connect(grid, &SheetGrid::columnPicked, this, [this, index](int col) { linePicked(index, true, col); });
        connect(grid, &SheetGrid::rowPicked, this, [this, index](int row) { linePicked(index, false, row); });
        connect(grid, &SheetGrid::pickAccepted, this, &SpreadsheetPage::acceptPicking);
        connect(grid, &SheetGrid::pickDiscarded, this, &SpreadsheetPage::endPicking);
        // The first tab added becomes current, which would otherwise emit currentChanged.
        const QSignalBlocker block(tabs_);
        tabs_->addTab(grid, name);
    }
}

void SpreadsheetPage::removeTabs() {
    const QSignalBlocker block(tabs_);
    while (tabs_->count() > 0) {
        QWidget* page = tabs_->widget(0);
        // removeTab only takes the page out of the tab widget, so it is deleted separately.
        tabs_->removeTab(0);
        delete page;
    }
}

SheetGrid* SpreadsheetPage::grid(int sheet) const { return qobject_cast<SheetGrid*>(tabs_->widget(sheet)); }

QAbstractButton* SpreadsheetPage::tool(const QString& text) const {
    for (QAbstractButton* b : tools_)
        if (b->text() == text) return b;
    return nullptr;
}

// ---- ranges ----

std::vector<std::pair<std::string, std::string>> SpreadsheetPage::map() const { return mapping_.map(); }

void SpreadsheetPage::setMap(const std::vector<std::pair<std::string, std::string>>& map) {
    endPicking();
    mapping_.setMap(map);
    refreshRanges();
    refreshMarks();
    changed();
}

void SpreadsheetPage::clearAllRanges() {
    endPicking();
    mapping_.clearAll();
    refreshRanges();
    refreshMarks();
    changed();
}

int SpreadsheetPage::skipCols() const { return mapping_.skipCols(); }
int SpreadsheetPage::skipRows() const { return mapping_.skipRows(); }

void SpreadsheetPage::setSkipCounts(int cols, int rows) {
    mapping_.setSkipCounts(cols, rows);
    // The boxes are filled from what mapping_ holds after the call, not from the arguments.
    skipCols_->setText(QString::number(mapping_.skipCols()));
    skipRows_->setText(QString::number(mapping_.skipRows()));
    refreshMarks();
    changed();
}

void SpreadsheetPage::skipEdited() {
    // The boxes are not rewritten here, so one the user has emptied stays empty and counts as 0.
    mapping_.setSkipCounts(countOf(skipCols_), countOf(skipRows_));
    refreshMarks();
    changed();
}

bool SpreadsheetPage::hasMappedCell() const { return mapping_.hasMappedCell(); }

void SpreadsheetPage::enterPage() {
    if (fields_->count() > 0) fields_->setCurrentRow(0);
    fields_->setFocus(Qt::OtherFocusReason);
}

// The result is either -1 or a valid index into mapping_, so callers need to check only for a
// negative value.
int SpreadsheetPage::focusedField() const {
    const int row = fields_->currentRow();
    return row >= 0 && static_cast<std::size_t>(row) < mapping_.size() ? row : -1;
}

void SpreadsheetPage::refreshRanges() {
    // Clearing the list loses the current row, so it is saved and then clamped: row 3 with three
    // ranges left becomes row 2, and -1 becomes 0.
    const int keep = ranges_->currentRow();
    ranges_->clear();
    const int field = focusedField();
    if (field < 0) return;
    for (const TMapRange& r : mapping_.row(static_cast<std::size_t>(field)).ranges())
        ranges_->addItem(widgets::utf8Text(r.text()));
    // The focus moves without selecting: selected ranges are what Enter of
    // cell picking replaces, so only the user selects them.
    if (ranges_->count() > 0)
        ranges_->setCurrentRow(std::clamp(keep, 0, ranges_->count() - 1), QItemSelectionModel::NoUpdate);
}

CellMark SpreadsheetPage::markOf(int sheet, int row, int col) const {
    // The order of the tests is the priority: a pending cell hides its mapping, and a mapped cell
    // within the skipped rows still shows as mapped.
    if (pending_.contains(sheet, row, col)) return CellMark::Pending;
    const int field = focusedField();
    if (field >= 0 && static_cast<std::size_t>(sheet) < file_.sheetCount() &&
        mapping_.row(static_cast<std::size_t>(field)).contains(file_.sheet(static_cast<std::size_t>(sheet)).name(),
                                                               sheet + 1, row, col))
        return CellMark::Mapped;
    // Rows and columns are 1-based, so a skip count of 2 covers rows 1 and 2 and leaves row 3.
    if (row <= mapping_.skipRows() || col <= mapping_.skipCols()) return CellMark::Skipped;
    return CellMark::None;
}

void SpreadsheetPage::refreshMarks() {
    // The focused field may have ranges on several sheets, so the grids of all tabs are refreshed.
    for (int i = 0; i < tabs_->count(); ++i) grid(i)->sheetModel()->refreshMarks();
}

void SpreadsheetPage::changed() { emit mappingChanged(); }

void SpreadsheetPage::addRange() {
    const int field = focusedField();
    if (field < 0) return;
    std::vector<std::string> sheets;
    for (std::size_t i = 0; i < file_.sheetCount(); ++i) sheets.push_back(file_.sheet(i).name());
    RangeEditor editor(TMapRange{}, sheets, [this](const TMapRange& r) {
        // A copy is prepared, so the editor's own range stays as entered. Without a bound workbook
        // there is nothing to prepare against.
        TMapRange prepared = r;
        if (mapping_.file()) mapping_.list().prepare(prepared);
    }, this);
    if (editor.exec() != QDialog::Accepted) return;
    try {
        mapping_.addRange(static_cast<std::size_t>(field), editor.range());
    } catch (const std::exception& e) {
        widgets::showError(this, e);
        return;
    }
    refreshRanges();
    // The new range is the last one; it becomes current without being selected.
    ranges_->setCurrentRow(ranges_->count() - 1, QItemSelectionModel::NoUpdate);
    refreshMarks();
    changed();
}

void SpreadsheetPage::editRange() { editRangeAt(ranges_->currentRow()); }

void SpreadsheetPage::editRangeAt(int index) {
    const int field = focusedField();
    // The index is -1 when the list has no current row.
    if (field < 0 || index < 0) return;
    // This refers to the ranges inside mapping_, so it is not used after replaceRange.
    const std::vector<TMapRange>& ranges = mapping_.row(static_cast<std::size_t>(field)).ranges();
    if (static_cast<std::size_t>(index) >= ranges.size()) return;
    std::vector<std::string> sheets;
    for (std::size_t i = 0; i < file_.sheetCount(); ++i) sheets.push_back(file_.sheet(i).name());
    RangeEditor editor(ranges[static_cast<std::size_t>(index)], sheets, [this](const TMapRange& r) {
        TMapRange prepared = r;
        if (mapping_.file()) mapping_.list().prepare(prepared);
    }, this);
    if (editor.exec() != QDialog::Accepted) return;
    try {
        mapping_.replaceRange(static_cast<std::size_t>(field), static_cast<std::size_t>(index), editor.range());
    } catch (const std::exception& e) {
        widgets::showError(this, e);
        return;
    }
    refreshRanges();
    ranges_->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    refreshMarks();
    changed();
}

void SpreadsheetPage::deleteRanges() {
    const int field = focusedField();
    if (field < 0) return;
    std::vector<int> selected;
    // Deletion takes the selected ranges, not the current one, so nothing happens while none is
    // selected. The row numbers are collected first because refreshRanges deletes the items.
    for (const QListWidgetItem* item : ranges_->selectedItems()) selected.push_back(ranges_->row(item));
    if (selected.empty()) return;
    try {
        mapping_.removeRanges(static_cast<std::size_t>(field), selected);
    } catch (const std::exception& e) {
        widgets::showError(this, e);
        return;
    }
    refreshRanges();
    refreshMarks();
    changed();
}

void SpreadsheetPage::moveRange(int delta) {
    const int field = focusedField();
    const int index = ranges_->currentRow();
    if (field < 0 || index < 0) return;
    int moved = index;
    try {
        moved = mapping_.moveRange(static_cast<std::size_t>(field), index, delta);
    } catch (const std::exception& e) {
        widgets::showError(this, e);
        return;
    }
    refreshRanges();
    // Without NoUpdate, the moved range is selected too. The marks are left alone, since moving
    // changes the order of the ranges and not the cells they cover.
    ranges_->setCurrentRow(moved);
    changed();
}

void SpreadsheetPage::autoFill(FillAxis axis) {
    endPicking();
    try {
        // The current tab gives the sheet to fill from; the index is -1 when there are no tabs.
        mapping_.autoFill(axis, tabs_->currentIndex());
    } catch (const std::exception& e) {
        // There is no return here: the views are refreshed even after an error, to show what
        // mapping_ then holds.
        widgets::showError(this, e);
    }
    refreshRanges();
    refreshMarks();
    changed();
}

void SpreadsheetPage::clearFieldRanges() {
    const int field = focusedField();
    if (field < 0) return;
    endPicking();
    mapping_.clearField(static_cast<std::size_t>(field));
    refreshRanges();
    refreshMarks();
    changed();
}

// ---- cell picking ----

bool SpreadsheetPage::beginPicking(int sheet) {
    // Picking needs a field to receive the cells and a bound workbook.
    if (focusedField() < 0 || !mapping_.file()) return false;
    // Done for the first pick only. The ranges selected at that moment are the ones Enter will
    // replace; later picks add to the same selection.
    if (!pending_.active()) {
        replaced_.clear();
        for (const QListWidgetItem* item : ranges_->selectedItems()) replaced_.push_back(ranges_->row(item));
        rangeViews_->setCurrentWidget(selection_);
        rangeTools_->hide();
    }
    pending_.begin(mapping_.list(), sheet, file_.sheet(static_cast<std::size_t>(sheet)).name());
    // The flag makes Enter, Esc and focus loss act on the selection, whichever grid has the focus.
    for (int i = 0; i < tabs_->count(); ++i) grid(i)->setPicking(true);
    return true;
}

void SpreadsheetPage::endPicking() {
    // Calling this without a selection does nothing, so handlers can call it without checking
    // first.
    if (!pending_.active()) return;
    // Discarded before the widgets switch back, so that refreshMarks no longer finds pending
    // cells.
    pending_.discard();
    replaced_.clear();
    for (int i = 0; i < tabs_->count(); ++i) grid(i)->setPicking(false);
    selection_->clear();
    rangeViews_->setCurrentWidget(ranges_);
    rangeTools_->show();
    refreshMarks();
}

void SpreadsheetPage::refreshSelection() {
    selection_->clear();
    // The selection may be gone by now: an error message takes the focus from the grid, which can
    // end picking before this runs.
    if (pending_.active())
        for (const TMapRange& r : pending_.row().ranges()) selection_->addItem(widgets::utf8Text(r.text()));
    refreshMarks();
}

void SpreadsheetPage::cellPicked(int sheet, int row, int col, bool run, int fromRow, int fromCol) {
    if (!beginPicking(sheet)) return;
    try {
        // The grid counts from 0 and pending_ from 1: Shift+click on (4, 0) with (0, 0) current
        // adds the run 1,1 to 5,1. With no current cell the run is the clicked cell alone; Ctrl
        // without Shift toggles the cell.
        if (run && fromRow >= 0) pending_.addRun(fromRow + 1, fromCol + 1, row + 1, col + 1);
        else if (run) pending_.addRun(row + 1, col + 1, row + 1, col + 1);
        else pending_.toggleCell(row + 1, col + 1);
    } catch (const std::exception& e) {
        widgets::showError(this, e);
    }
    refreshSelection();
}

void SpreadsheetPage::linePicked(int sheet, bool column, int index) {
    // Without a field or a workbook, the click is ignored.
    if (!beginPicking(sheet)) return;
    try {
        if (column) pending_.addColumn(index + 1);
        else pending_.addRow(index + 1);
    } catch (const std::exception& e) {
        widgets::showError(this, e);
    }
    refreshSelection();
}

void SpreadsheetPage::acceptPicking() {
    const int field = focusedField();
    if (!pending_.active() || field < 0) return;
    try {
        // Must come before endPicking, which clears both replaced_ and the pending cells.
        mapping_.applySelection(static_cast<std::size_t>(field), replaced_, pending_.row());
    } catch (const std::exception& e) {
        // Picking ends before the message opens, so the focus change it causes finds nothing left
        // to discard.
        endPicking();
        widgets::showError(this, e);
        return;
    }
    endPicking();
    refreshRanges();
    refreshMarks();
    changed();
}

}  // namespace kvarnis::import::wizard
