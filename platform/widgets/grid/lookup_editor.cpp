/*
 * Pairs a line edit with a popup table and keeps the selected row in step with the typed text. The
 * edit's textEdited signal opens the list and runs search, which moves the selection through
 * selectRow. While the popup is open, eventFilter sees its key presses first: it leaves movement
 * to the table, handles picking and closing itself, and sends the rest back to the line edit. Both
 * Enter and a click end in pick, which sets the text, hides the list and emits picked().
 */
#include "platform/widgets/grid/lookup_editor.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include "platform/widgets/grid/data_set_table_model.h"
#include "platform/widgets/grid/grid_text.h"

namespace kvarnis::widgets::grid {
namespace {

// Blank space a column gets besides its characters.
constexpr int kColumnMargin = 8;

}  // namespace

LookupEditor::LookupEditor(DataSetTableModel* list, int valueColumn,
                           std::span<const LookupColumn> columns, QWidget* parent)
    : QLineEdit(parent), list_(list), valueColumn_(valueColumn), popup_(new QTableView(this)) {
    // As a popup window the table closes on a click outside it. It takes no focus and names the
    // line edit as its proxy, so opening the list does not look like leaving the editor.
    popup_->setWindowFlags(Qt::Popup);
    popup_->setFocusPolicy(Qt::NoFocus);
    popup_->setFocusProxy(this);
    popup_->setModel(list_);
    popup_->setShowGrid(true);
    popup_->setWordWrap(false);
    popup_->setSelectionBehavior(QAbstractItemView::SelectRows);
    popup_->setSelectionMode(QAbstractItemView::SingleSelection);
    popup_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    popup_->verticalHeader()->hide();
    popup_->horizontalHeader()->setSectionsClickable(false);
    popup_->horizontalHeader()->setHighlightSections(false);

    const QFontMetrics metrics(popup_->font());
    const int lineHeight = metrics.lineSpacing() + 4;
    popup_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    popup_->verticalHeader()->setDefaultSectionSize(lineHeight);
    // The width starts with the frame and the scroll bar, then adds the shown columns. With an
    // average character 7 pixels wide, a column declared 20 wide adds 20 * 7 + 8 = 148.
    int width = 2 * popup_->frameWidth() + popup_->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < list_->columnCount(); ++c) {
        if (c >= static_cast<int>(columns.size())) {
            // The column is hidden only in the view; valueAt still reads it from the model.
            popup_->hideColumn(c);
            continue;
        }
        const int columnWidth =
            columns[static_cast<std::size_t>(c)].width * metrics.averageCharWidth() + kColumnMargin;
        popup_->setColumnWidth(c, columnWidth);
        width += columnWidth;
    }
    // Each '~' in a title counts as a line break, and the tallest title sets the header height.
    // "A~B" needs 2 lines, so with a line spacing of 15 the header is 2 * 15 + 8 = 38 pixels high.
    int titleLines = 1;
    for (const LookupColumn& column : columns)
        titleLines = std::max(titleLines,
                              int(std::count(column.title.begin(), column.title.end(), '~')) + 1);
    const int headerHeight = titleLines * metrics.lineSpacing() + 8;
    popup_->horizontalHeader()->setFixedHeight(headerHeight);
    popup_->setFixedSize(width,
                         headerHeight + kDropDownRows * lineHeight + 2 * popup_->frameWidth());
    // The popup is announced by the value column's title, joined into one line.
    QString name = list_->headerData(valueColumn_, Qt::Horizontal).toString();
    popup_->setAccessibleName(name.replace(QLatin1Char('\n'), QLatin1Char(' ')));

    popup_->installEventFilter(this);
    connect(popup_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { pick(index.row()); });
    // textEdited fires for the user's edits but not for setText, so pick and setEditorData do not
    // reopen the list.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (backspacing_) return;
        if (!isDropDownShown()) showDropDown();
        search(text);
    });
}

bool LookupEditor::isDropDownShown() const { return popup_->isVisible(); }

void LookupEditor::showDropDown() {
    QPoint place = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // If the list would pass the bottom of the screen, it goes above the edit. With the bottom
        // at 1079, an edit from 980 to 1000 and a list 230 high, 1000 + 230 is too low, so the
        // list starts at 980 - 230 = 750.
        if (place.y() + popup_->height() > area.bottom())
            place.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        // std::max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. A list wider than the screen is aligned to its left edge.
        place.setX(std::clamp(place.x(), area.left(),
                              std::max(area.left(), area.right() - popup_->width())));
    }
    popup_->move(place);
    popup_->show();
    // A row already selected stays selected on opening; otherwise the current text chooses one.
    if (selectedRow() < 0) search(text());
}

void LookupEditor::hideDropDown() { popup_->hide(); }

int LookupEditor::selectedRow() const {
    // A current index alone is not enough, since a row can be current without being selected.
    const QModelIndex current = popup_->currentIndex();
    return current.isValid() && popup_->selectionModel()->isRowSelected(current.row(), {})
               ? current.row()
               : -1;
}

void LookupEditor::selectRow(int row) {
    if (row < 0 || row >= list_->rowCount()) {
        popup_->clearSelection();
        popup_->setCurrentIndex({});
        return;
    }
    const QModelIndex index = list_->index(row, 0);
    popup_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    popup_->scrollTo(index);
}

QString LookupEditor::valueAt(int row) const {
    return list_->data(list_->index(row, valueColumn_), Qt::DisplayRole).toString();
}

int LookupEditor::search(const QString& text) {
    int found = -1;
    // Every string starts with the empty string, so without this test an empty text would select
    // row 0. For rows Bravo, Alpha, Alto, "al" finds 1, "alt" finds 2, and "x" finds -1 and clears
    // the selection.
    if (!text.isEmpty()) {
        for (int row = 0; row < list_->rowCount() && found < 0; ++row)
            if (valueAt(row).startsWith(text, Qt::CaseInsensitive)) found = row;
    }
    selectRow(found);
    return found;
}

void LookupEditor::pick(int row) {
    if (row < 0 || row >= list_->rowCount()) return;
    setText(valueAt(row));
    hideDropDown();
    // Emitted last, when the text is set and the list hidden, because the delegate answers by
    // committing the text and closing this editor.
    emit picked();
}

void LookupEditor::keyPressEvent(QKeyEvent* event) {
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_F4 || altDown) {
        isDropDownShown() ? hideDropDown() : showDropDown();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace && !searchOnBackspace_) {
        // textEdited is emitted inside the base call, so the flag has to be set around it. The
        // character is still deleted, but the list is neither opened nor searched.
        backspacing_ = true;
        QLineEdit::keyPressEvent(event);
        backspacing_ = false;
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool LookupEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != popup_ || event->type() != QEvent::KeyPress)
        return QLineEdit::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // With Alt held, each of these four keys closes the list instead of moving in it.
            if (key->modifiers() & Qt::AltModifier) {
                hideDropDown();
                return true;
            }
            return false;  // the list moves its selection
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With no row selected, Enter only closes the list: the typed text stays and picked()
            // is not emitted.
            if (selectedRow() >= 0)
                pick(selectedRow());
            else
                hideDropDown();
            return true;
        case Qt::Key_Escape:
        case Qt::Key_F4:
            hideDropDown();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // The list closes first, then the key is handed on as if Tab had been pressed in the
            // line edit.
            hideDropDown();
            QApplication::sendEvent(this, event);
            return true;
        default:
            // Typing goes to the line edit, whose edits search the list.
            QApplication::sendEvent(this, event);
            return true;
    }
}

}  // namespace kvarnis::widgets::grid
