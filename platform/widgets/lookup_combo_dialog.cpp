#include "platform/widgets/lookup_combo_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "platform/dataset/dataset.h"
#include "platform/widgets/db_text.h"

namespace kvarnis::widgets {
namespace {

// A combo box that asks for its items just before the list opens, so the
// list shows the lookup dataset as it is now.
class RefreshingComboBox : public QComboBox {
  public:
    RefreshingComboBox(std::function<void()> beforePopup, QWidget* parent)
        : QComboBox(parent), beforePopup_(std::move(beforePopup)) {}

    void showPopup() override {
        beforePopup_();
        QComboBox::showPopup();
    }

  private:
    std::function<void()> beforePopup_;
};

}  // namespace

LookupComboDialog::LookupComboDialog(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    combo_ = new RefreshingComboBox([this] { refreshList(); }, this);
    combo_->setObjectName(QStringLiteral("lookupList"));
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(12);
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("lookupDialogButton"));
    button_->setText(QStringLiteral("…"));
    layout->addWidget(combo_, 1);
    layout->addWidget(button_);
    setFocusProxy(combo_);

    connect(combo_, &QComboBox::activated, this, [this](int row) {
        if (filling_) return;
        if (pick(row)) emit clicked();
    });
    connect(button_, &QToolButton::clicked, this, &LookupComboDialog::openDialog);
}

void LookupComboDialog::setDialogCaption(QString caption) {
    caption_ = std::move(caption);
    // The button opens that dialog: screen readers say so.
    button_->setAccessibleName(caption_);
    button_->setToolTip(caption_);
}

bool LookupComboDialog::event(QEvent* e) {
    // The list carries the field's own name or hint, whichever it was given.
    if (e->type() == QEvent::ToolTipChange || e->type() == QEvent::Polish) {
        combo_->setAccessibleName(accessibleName().isEmpty() ? toolTip() : accessibleName());
    }
    return QWidget::event(e);
}

void LookupComboDialog::setColumn(QString title, int widthInCharacters) {
    columnTitle_ = std::move(title);
    columnWidth_ = widthInCharacters;
}

QStringList LookupComboDialog::values() {
    QStringList out;
    bookmarks_.clear();
    if (!table_ || !table_->Active()) return out;
    // Walk the shown records without the controls seeing it, and come back to
    // the record the user stands on.
    table_->DisableControls();
    const dataset::TBookmark saved = table_->GetBookmark();
    try {
        for (table_->First(); !table_->Eof(); table_->Next()) {
            out << currentFieldText(table_, field_);
            bookmarks_.push_back(table_->GetBookmark());
        }
        if (!saved.empty() && table_->BookmarkValid(saved)) table_->GotoBookmark(saved);
    } catch (...) {
        table_->EnableControls();
        throw;
    }
    table_->EnableControls();
    return out;
}

void LookupComboDialog::refreshList() {
    const QString shown = combo_->currentText();
    const QStringList items = values();
    filling_ = true;
    combo_->clear();
    combo_->addItems(items);
    combo_->setCurrentIndex(items.indexOf(shown));
    if (combo_->currentIndex() < 0) combo_->setEditText(shown);
    const int rowHeight = qMax(1, combo_->view()->sizeHintForRow(0));
    combo_->setMaxVisibleItems(qMax(1, maxDropDownHeight_ / rowHeight));
    filling_ = false;
}

bool LookupComboDialog::pick(int row) {
    if (!table_ || row < 0 || row >= static_cast<int>(bookmarks_.size())) return false;
    const dataset::TBookmark bookmark = bookmarks_[static_cast<std::size_t>(row)];
    if (!table_->Active() || !table_->BookmarkValid(bookmark)) return false;
    table_->GotoBookmark(bookmark);
    const QString value = currentFieldText(table_, field_);
    filling_ = true;
    if (combo_->count() <= row || combo_->itemText(row) != value) {
        combo_->clear();
        combo_->addItem(value);
        combo_->setCurrentIndex(0);
    } else {
        combo_->setCurrentIndex(row);
    }
    filling_ = false;
    emit changed();
    return true;
}

QString LookupComboDialog::text() const { return combo_->currentText(); }

void LookupComboDialog::openDialog() {
    const QStringList items = values();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("lookupDialog"));
    dialog.setWindowTitle(caption_);
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new QTableWidget(static_cast<int>(items.size()), 1, &dialog);
    grid->setObjectName(QStringLiteral("lookupGrid"));
    grid->setHorizontalHeaderLabels({columnTitle_});
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    const int width = grid->fontMetrics().averageCharWidth() * columnWidth_ + 8;
    grid->setColumnWidth(0, width);
    grid->setMinimumWidth(width + grid->verticalScrollBar()->sizeHint().width() + 4);
    const dataset::TBookmark current = table_ && table_->Active() ? table_->GetBookmark()
                                                                  : dataset::TBookmark{};
    for (int row = 0; row < items.size(); ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(items[row]));
        if (!current.empty() &&
            table_->CompareBookmarks(current, bookmarks_[static_cast<std::size_t>(row)]) == 0)
            grid->selectRow(row);
    }
    layout->addWidget(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(grid, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);

    if (dialog.exec() != QDialog::Accepted) return;
    if (pick(grid->currentRow())) emit clicked();
}

}  // namespace kvarnis::widgets
