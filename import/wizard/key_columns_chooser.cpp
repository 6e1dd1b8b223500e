/*
 * Keeps two lists that together hold each destination field once, and moves fields between them.
 * Buttons, double-clicks and drops all end in moveRows, which removes rows from one list and
 * creates items in the other. Items carry the field's index in fields_, not just its text, and
 * that index gives the name in keyColumns and the position in insertIntoAll. The full list stays
 * sorted by index, while the key list keeps the order in which keys were added.
 */
#include "import/wizard/key_columns_chooser.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "import/wizard/wizard_controls.h"
#include "platform/os/code_page.h"

namespace kvarnis::import::wizard {
namespace {

// Items keep the index of their field, so that a field put back among all the
// columns returns to its place in the table's order.
constexpr int kFieldIndexRole = Qt::UserRole;

int fieldIndexOf(const QListWidgetItem* item) { return item->data(kFieldIndexRole).toInt(); }

// The drag data names the list the fields come from, so that a list takes
// drops from its partner only.
const QString kSourceFormat = QStringLiteral("application/x-kvarnis-key-column-list");

}  // namespace

ColumnList::ColumnList(KeyColumnsChooser& chooser, QWidget* parent) : QListWidget(parent), chooser_(chooser) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Extended selection may hold other rows too; clearing it first makes a double-click move
        // just the clicked field.
        clearSelection();
        item->setSelected(true);
        chooser_.moveSelected(this);
    });
}

// Keeps the standard item data and adds the object name of this list, which fromPartner compares
// on the receiving side.
QMimeData* ColumnList::mimeData(const QList<QListWidgetItem*>& items) const {
    QMimeData* data = QListWidget::mimeData(items);
    if (!data) data = new QMimeData;
    data->setData(kSourceFormat, objectName().toUtf8());
    return data;
}

// The two lists need different object names, or a list would accept its own rows. A drag without
// this format yields empty data, which does not match the partner's name.
bool ColumnList::fromPartner(const QDropEvent* event) const {
    return partner_ && event->mimeData() && event->mimeData()->data(kSourceFormat) == partner_->objectName().toUtf8();
}

void ColumnList::dragEnterEvent(QDragEnterEvent* event) {
    if (fromPartner(event)) event->acceptProposedAction();
    else event->ignore();
}

void ColumnList::dragMoveEvent(QDragMoveEvent* event) {
    if (fromPartner(event)) event->acceptProposedAction();
    else event->ignore();
}

void ColumnList::dropEvent(QDropEvent* event) {
    if (!fromPartner(event)) {
        event->ignore();
        return;
    }
    // What moves is the partner's current selection; the dragged data serves only to identify the
    // source. The drop position is not used either: keys go to the end, other fields to their
    // place in table order.
    chooser_.moveSelected(partner_);
    // The move is done here; a copy action keeps the dragging list from
    // removing the rows a second time.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

struct MoveButton {
    const char* text;
    const char* name;
};
// The order matters: the constructor assigns add_, addAll_, remove_ and removeAll_ by index from
// this table.
constexpr std::array<MoveButton, 4> kMoveButtons{{
    {">", "Сделать выбранные колонки ключевыми"},
    {">>", "Сделать все колонки ключевыми"},
    {"<", "Убрать выбранные колонки из ключевых"},
    {"<<", "Убрать все колонки из ключевых"},
}};

KeyColumnsChooser::KeyColumnsChooser(QWidget* parent) : QWidget(parent) {
    named(this, QStringLiteral("Ключевые колонки"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    all_ = named(new ColumnList(*this, this), QStringLiteral("Все колонки"));
    keys_ = named(new ColumnList(*this, this), QStringLiteral("Ключевые колонки"));
    all_->setPartner(keys_);
    keys_->setPartner(all_);
    grid->addWidget(label(QStringLiteral("Все колонки"), this), 0, 0);
    grid->addWidget(label(QStringLiteral("Ключевые колонки"), this), 0, 2);
    grid->addWidget(all_, 1, 0);
    grid->addWidget(keys_, 1, 2);

    auto* buttons = new QVBoxLayout;
    std::array<QPushButton*, 4> made{};
    for (std::size_t i = 0; i < kMoveButtons.size(); ++i) {
        made[i] = new QPushButton(QString::fromUtf8(kMoveButtons[i].text), this);
        named(made[i], QString::fromUtf8(kMoveButtons[i].name));
        buttons->addWidget(made[i]);
    }
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1);
    add_ = made[0];
    addAll_ = made[1];
    remove_ = made[2];
    removeAll_ = made[3];
    connect(add_, &QPushButton::clicked, this, [this] { moveSelected(all_); });
    connect(addAll_, &QPushButton::clicked, this, [this] { moveAll(all_); });
    connect(remove_, &QPushButton::clicked, this, [this] { moveSelected(keys_); });
    connect(removeAll_, &QPushButton::clicked, this, [this] { moveAll(keys_); });
}

// The outer loop runs over the keys, so the key list follows their order rather than the table's.
// With fields A, B, C and keys c, X, a, the key list becomes C, A and the full list B. A field
// already marked is passed over, so a repeated key does not add it twice.
void KeyColumnsChooser::setFields(const std::vector<std::string>& fields, const std::vector<std::string>& keys) {
    fields_ = fields;
    all_->clear();
    keys_->clear();
    std::vector<bool> isKey(fields.size(), false);
    for (const std::string& key : keys)
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!isKey[i] && os::ansiEqualIgnoringCase(key, fields[i])) {
                isKey[i] = true;
                auto* item = new QListWidgetItem(ansiText(fields[i]), keys_);
                item->setData(kFieldIndexRole, static_cast<int>(i));
                break;
            }
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!isKey[i]) insertIntoAll(static_cast<int>(i));
}

// Returns the names as spelled in fields_, even if the keys given to setFields differed in letter
// case.
std::vector<std::string> KeyColumnsChooser::keyColumns() const {
    std::vector<std::string> out;
    for (int row = 0; row < keys_->count(); ++row)
        out.push_back(fields_[static_cast<std::size_t>(fieldIndexOf(keys_->item(row)))]);
    return out;
}

void KeyColumnsChooser::moveSelected(ColumnList* from) {
    std::vector<int> rows;
    for (const QListWidgetItem* item : from->selectedItems()) rows.push_back(from->row(item));
    moveRows(from, std::move(rows));
}

void KeyColumnsChooser::moveAll(ColumnList* from) {
    std::vector<int> rows;
    for (int row = 0; row < from->count(); ++row) rows.push_back(row);
    moveRows(from, std::move(rows));
}

// Rows are taken from the highest down, so that removing one does not shift those still to be
// taken. For rows 0 and 2, row 2 goes first, then 0, and inserting at the front of moved restores
// the original order.
void KeyColumnsChooser::moveRows(ColumnList* from, std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    std::vector<int> moved;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        QListWidgetItem* item = from->takeItem(*it);
        moved.insert(moved.begin(), fieldIndexOf(item));
        // takeItem hands ownership to the caller, so the item is deleted once its index has been
        // read.
        delete item;
    }
    for (int index : moved) {
        if (from == all_) {
            auto* item = new QListWidgetItem(ansiText(fields_[static_cast<std::size_t>(index)]), keys_);
            item->setData(kFieldIndexRole, index);
        } else {
            insertIntoAll(index);
        }
    }
}

// Finds the first row whose index is not smaller, which relies on the list being sorted already.
// With indexes 0 and 3 present, field 2 goes to row 1.
void KeyColumnsChooser::insertIntoAll(int fieldIndex) {
    int row = 0;
    while (row < all_->count() && fieldIndexOf(all_->item(row)) < fieldIndex) ++row;
    auto* item = new QListWidgetItem(ansiText(fields_[static_cast<std::size_t>(fieldIndex)]));
    item->setData(kFieldIndexRole, fieldIndex);
    all_->insertItem(row, item);
}

}  // namespace kvarnis::import::wizard
