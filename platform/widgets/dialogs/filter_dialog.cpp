/*
 * Lets the user give fields a value or a range and turns the filled criteria into the dataset's
 * filter. entries_ holds the criteria, and list rows carry an index into it. takeInput copies the
 * controls into the current entry and showCriterion copies the entry back, with loading_ keeping
 * one from setting off the other. exec runs prepare, which reloads the fields and takes a
 * snapshot; accept applies the filter, while reject restores the snapshot. Criteria stay in
 * entries_ between showings.
 */
#include "platform/widgets/dialogs/filter_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "platform/os/collation.h"
#include "platform/widgets/dialogs/dialog_text.h"
#include "platform/widgets/dialogs/filter_input_error.h"
#include "platform/widgets/dialogs/record_filter.h"
#include "platform/widgets/dialogs/value_input.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::widgets::dialogs {
namespace {

// Returns the widget in its own type, so that creating it and naming it for assistive tools fit in
// one expression.
template <class W>
W* named(W* widget, const QString& name) {
    widget->setAccessibleName(name);
    return widget;
}

QRadioButton* radio(const QString& text, QWidget* parent) {
    return named(new QRadioButton(text, parent), text);
}

QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = named(new QPushButton(text, parent), text);
    // In a dialog a push button takes Enter when it has the focus; switching that off leaves Enter
    // to OK.
    b->setAutoDefault(false);
    return b;
}

// One line of "Введенные критерии".
QString summaryLine(const FilterCriterion& c) {
    QString line = fromUtf8(c.fieldLabel) + QStringLiteral(": ");
    if (!c.byRange) return line + fromUtf8(trimBlanks(c.value));
    const QString start = fromUtf8(trimBlanks(c.rangeStart));
    const QString end = fromUtf8(trimBlanks(c.rangeEnd));
    // An open end is left out: 5 and 10 give "от 5 до 10", 5 alone as the start gives "от 5", 10
    // alone as the end gives "до 10".
    if (!start.isEmpty()) line += QStringLiteral("от ") + start;
    if (!start.isEmpty() && !end.isEmpty()) line += QLatin1Char(' ');
    if (!end.isEmpty()) line += QStringLiteral("до ") + end;
    return line;
}

}  // namespace

FilterDialog::FilterDialog(dataset::TDataSet& dataSet, const FilterSettings& settings,
                           QWidget* parent)
    : QDialog(parent), dataSet_(dataSet), settings_(settings) {
    setWindowTitle(fromUtf8(settings_.caption));

    // --- "Поля": the list with its order and its choice of fields ---
    auto* fieldsBox = named(new QGroupBox(QStringLiteral("Поля"), this), QStringLiteral("Поля"));
    fieldOrder_ = radio(QStringLiteral("Порядок полей"), fieldsBox);
    alphabetical_ = radio(QStringLiteral("Алфавит."), fieldsBox);
    allFields_ = radio(QStringLiteral("Все"), fieldsBox);
    withCriterion_ = radio(QStringLiteral("С критерием"), fieldsBox);
    fields_ = named(new QListWidget(fieldsBox), QStringLiteral("Поля"));
    // Radio buttons under one parent exclude each other by default. The groups split the four in
    // this box into two independent pairs, order and choice of fields.
    auto* orderGroup = new QButtonGroup(this);
    orderGroup->addButton(fieldOrder_);
    orderGroup->addButton(alphabetical_);
    auto* showGroup = new QButtonGroup(this);
    showGroup->addButton(allFields_);
    showGroup->addButton(withCriterion_);
    fieldOrder_->setChecked(true);
    allFields_->setChecked(true);
    auto* fieldsLayout = new QGridLayout(fieldsBox);
    fieldsLayout->addWidget(fieldOrder_, 0, 0);
    fieldsLayout->addWidget(alphabetical_, 0, 1);
    fieldsLayout->addWidget(fields_, 1, 0, 1, 2);
    fieldsLayout->addWidget(allFields_, 2, 0);
    fieldsLayout->addWidget(withCriterion_, 2, 1);

    // --- "Критерии": the selected field's criterion ---
    auto* criteriaBox =
        named(new QGroupBox(QStringLiteral("Критерии"), this), QStringLiteral("Критерии"));
    fieldCaption_ = new QLabel(criteriaBox);
    logical_ = new QLabel(QStringLiteral("Логический"), criteriaBox);
    logical_->setAccessibleName(QStringLiteral("Логический"));
    byValue_ = radio(QStringLiteral("По значению"), criteriaBox);
    byRange_ = radio(QStringLiteral("По диапазону"), criteriaBox);
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(byValue_);
    modeGroup->addButton(byRange_);
    byValue_->setChecked(true);
    value_ = named(new QLineEdit(criteriaBox), QStringLiteral("По значению"));
    auto* startLabel = new QLabel(QStringLiteral("Начало диапазона"), criteriaBox);
    rangeStart_ = named(new QLineEdit(criteriaBox), QStringLiteral("Начало диапазона"));
    startLabel->setBuddy(rangeStart_);
    auto* endLabel = new QLabel(QStringLiteral("Конец диапазона"), criteriaBox);
    rangeEnd_ = named(new QLineEdit(criteriaBox), QStringLiteral("Конец диапазона"));
    endLabel->setBuddy(rangeEnd_);
    auto* clear = button(QStringLiteral("Очист."), criteriaBox);
    auto* newSearch = button(QStringLiteral("Новый поиск"), criteriaBox);
    auto* criteriaLayout = new QGridLayout(criteriaBox);
    criteriaLayout->addWidget(fieldCaption_, 0, 0);
    criteriaLayout->addWidget(logical_, 0, 1);
    criteriaLayout->addWidget(byValue_, 1, 0);
    criteriaLayout->addWidget(value_, 1, 1);
    criteriaLayout->addWidget(byRange_, 2, 0);
    criteriaLayout->addWidget(startLabel, 3, 0);
    criteriaLayout->addWidget(rangeStart_, 3, 1);
    criteriaLayout->addWidget(endLabel, 4, 0);
    criteriaLayout->addWidget(rangeEnd_, 4, 1);
    auto* clearRow = new QHBoxLayout;
    clearRow->addWidget(clear);
    clearRow->addWidget(newSearch);
    clearRow->addStretch();
    criteriaLayout->addLayout(clearRow, 5, 0, 1, 2);

    nonMatching_ = named(new QCheckBox(QStringLiteral("Несоответствующие критериям записи"), this),
                         QStringLiteral("Несоответствующие критериям записи"));

    auto* summaryLabel = new QLabel(QStringLiteral("Введенные критерии"), this);
    summary_ = named(new QListWidget(this), QStringLiteral("Введенные критерии"));
    summaryLabel->setBuddy(summary_);

    auto* ok = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = button(QStringLiteral("Отмена"), this);

    auto* right = new QVBoxLayout;
    right->addWidget(criteriaBox);
    right->addWidget(nonMatching_);
    right->addWidget(summaryLabel);
    right->addWidget(summary_, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(fieldsBox, 1);
    top->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Connected only now, so the initial setChecked calls above run no handler. One button of each
    // pair is enough: choosing the other unchecks this one, and toggled fires for that too.
    connect(fieldOrder_, &QRadioButton::toggled, this, [this] { fillList(); });
    connect(allFields_, &QRadioButton::toggled, this, [this] { fillList(); });
    connect(fields_, &QListWidget::currentRowChanged, this, [this] { showCriterion(); });
    for (QLineEdit* edit : {value_, rangeStart_, rangeEnd_})
        connect(edit, &QLineEdit::textChanged, this, [this] { takeInput(); });
    connect(byValue_, &QRadioButton::toggled, this, [this] { takeInput(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearCurrent(); });
    connect(newSearch, &QPushButton::clicked, this, [this] { clearAll(); });
    connect(ok, &QPushButton::clicked, this, &FilterDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &FilterDialog::reject);
    // No fields are loaded yet, so this leaves the criterion controls blank and disabled; prepare
    // brings in the fields.
    showCriterion();
    fillSummary();
}

int FilterDialog::exec() {
    prepare();
    // A failure from an earlier showing must not be raised again after this one.
    failure_ = nullptr;
    const int result = QDialog::exec();
    // The exception is raised here, in the caller's frame and after the dialog's event loop has
    // ended. The exchange empties the member before the throw.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return result;
}

void FilterDialog::prepare() {
    prepared_ = true;
    loadFields();
    // Taken after loadFields, so that a cancel restores entries that match the dataset's present
    // fields and not those of the last showing.
    openedWith_ = entries_;
    openedNonMatching_ = nonMatching_->isChecked();
    // Only listed rows are searched: with "С критерием" on, a default field that has no criterion
    // is not found, and the first row is taken.
    if (!selectField(fromUtf8(settings_.defaultField)) && fields_->count() > 0)
        fields_->setCurrentRow(0);
    value_->setFocus();
}

void FilterDialog::loadFields() {
    std::vector<Entry> fresh;
    for (const auto& f : dataSet_.Fields()) {
        // Hidden fields and types that cannot be filtered get no entry, so a criterion is lost
        // when its field becomes hidden or leaves the dataset.
        if (!f->Visible() || !filterableType(f->DataType())) continue;
        Entry e;
        e.criterion.fieldName = os::ansiToUtf8(f->FieldName());
        e.criterion.fieldLabel = os::ansiToUtf8(f->DisplayLabel());
        e.criterion.fieldType = f->DataType();
        // The entry's position in the new vector, read before it is pushed: the first accepted
        // field gets 0. Rows store it because sorting or narrowing the list makes row numbers
        // differ from positions.
        e.fieldIndex = static_cast<int>(fresh.size());
        // A field that is still there keeps its criterion.
        for (const Entry& old : entries_) {
            if (old.criterion.fieldName != e.criterion.fieldName) continue;
            // Only the user's input is carried over; name, label and type come from the dataset as
            // it is now.
            e.criterion.byRange = old.criterion.byRange;
            e.criterion.value = old.criterion.value;
            e.criterion.rangeStart = old.criterion.rangeStart;
            e.criterion.rangeEnd = old.criterion.rangeEnd;
        }
        fresh.push_back(std::move(e));
    }
    entries_ = std::move(fresh);
    fillList();
    fillSummary();
}

// Null when no row is selected or the stored index lies outside entries_, so callers test the
// result. The pointer leads into the vector and must not be kept across loadFields or reject,
// which replace its contents.
FilterDialog::Entry* FilterDialog::current() {
    QListWidgetItem* item = fields_->currentItem();
    if (!item) return nullptr;
    const int index = item->data(Qt::UserRole).toInt();
    return index >= 0 && index < static_cast<int>(entries_.size()) ? &entries_[index] : nullptr;
}

void FilterDialog::fillList() {
    // The selection is remembered by field name, since the rows are about to be rebuilt and may
    // change places.
    const QString selected = currentField();
    std::vector<const Entry*> shown;
    for (const Entry& e : entries_)
        if (allFields_->isChecked() || !e.criterion.empty()) shown.push_back(&e);
    if (alphabetical_->isChecked()) {
        // Sorts pointers, so entries_ keeps the dataset's order and the stored indexes stay right.
        // Being stable, it leaves fields with equal labels in that order.
        std::stable_sort(shown.begin(), shown.end(), [](const Entry* a, const Entry* b) {
            return os::compareUtf8(a->criterion.fieldLabel, b->criterion.fieldLabel, true) < 0;
        });
    }
    // Clearing and filling the list can move the current row; the flag makes showCriterion ignore
    // those moves until the rows are complete.
    loading_ = true;
    fields_->clear();
    for (const Entry* e : shown) {
        auto* item = new QListWidgetItem(fromUtf8(e->criterion.fieldLabel), fields_);
        item->setData(Qt::UserRole, e->fieldIndex);
    }
    loading_ = false;
    if (!selectField(selected) && fields_->count() > 0) fields_->setCurrentRow(0);
    // Needed when the list came out empty: no row gets selected then, and this call blanks the
    // controls.
    showCriterion();
}

// Compares field names, not labels, ignoring case. Returns false and leaves the selection alone
// when no listed row matches.
bool FilterDialog::selectField(const QString& name) {
    for (int row = 0; row < fields_->count(); ++row) {
        const int index = fields_->item(row)->data(Qt::UserRole).toInt();
        if (fromUtf8(entries_[index].criterion.fieldName).compare(name, Qt::CaseInsensitive) == 0) {
            fields_->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

QString FilterDialog::currentField() const {
    const QListWidgetItem* item = fields_->currentItem();
    if (!item) return {};
    return fromUtf8(entries_[item->data(Qt::UserRole).toInt()].criterion.fieldName);
}

void FilterDialog::showCriterion() {
    if (loading_) return;
    const Entry* e = current();
    // setText and setChecked fire the signals that lead to takeInput. Without the flag, setting
    // the value would store the previous field's range ends, still on screen, in this entry.
    loading_ = true;
    fieldCaption_->setText(e ? fromUtf8(e->criterion.fieldLabel) : QString());
    fieldCaption_->setAccessibleName(fieldCaption_->text());
    logical_->setVisible(e && e->criterion.fieldType == dataset::ftBoolean);
    const bool range = e && e->criterion.byRange;
    (range ? byRange_ : byValue_)->setChecked(true);
    value_->setText(e ? fromUtf8(e->criterion.value) : QString());
    rangeStart_->setText(e ? fromUtf8(e->criterion.rangeStart) : QString());
    rangeEnd_->setText(e ? fromUtf8(e->criterion.rangeEnd) : QString());
    // First all controls go on or off with the presence of an entry; the lines below then leave
    // only the edits of the chosen mode enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{byValue_, byRange_, value_, rangeStart_, rangeEnd_})
        w->setEnabled(e != nullptr);
    value_->setEnabled(e && !range);
    rangeStart_->setEnabled(e && range);
    rangeEnd_->setEnabled(e && range);
    loading_ = false;
}

// Reads all the controls whichever one changed, so switching between value and range keeps the
// text of both. The list is not refilled: with "С критерием" on, a field whose text was just
// erased stays listed, and selected, while the user types.
void FilterDialog::takeInput() {
    if (loading_) return;
    Entry* e = current();
    if (!e) return;
    e->criterion.byRange = byRange_->isChecked();
    e->criterion.value = value_->text().toStdString();
    e->criterion.rangeStart = rangeStart_->text().toStdString();
    e->criterion.rangeEnd = rangeEnd_->text().toStdString();
    value_->setEnabled(!e->criterion.byRange);
    rangeStart_->setEnabled(e->criterion.byRange);
    rangeEnd_->setEnabled(e->criterion.byRange);
    fillSummary();
}

void FilterDialog::clearCurrent() {
    if (Entry* e = current()) {
        e->criterion.value.clear();
        e->criterion.rangeStart.clear();
        e->criterion.rangeEnd.clear();
        e->criterion.byRange = false;
    }
    // In the narrowed list the field no longer qualifies, so the list is rebuilt and the selection
    // falls to the first remaining row. Otherwise only the controls need to be blanked.
    if (withCriterion_->isChecked())
        fillList();
    else
        showCriterion();
    fillSummary();
}

// Empties the dialog only; the dataset keeps its filter until OK is pressed.
void FilterDialog::clearAll() {
    for (Entry& e : entries_) {
        e.criterion.value.clear();
        e.criterion.rangeStart.clear();
        e.criterion.rangeEnd.clear();
        e.criterion.byRange = false;
    }
    nonMatching_->setChecked(false);
    fillList();
    fillSummary();
}

// Returns copies of the filled criteria in the dataset's field order, whatever order or choice the
// list shows.
std::vector<FilterCriterion> FilterDialog::criteria() const {
    std::vector<FilterCriterion> out;
    for (const Entry& e : entries_)
        if (!e.criterion.empty()) out.push_back(e.criterion);
    return out;
}

// Returns the lines as displayed, so without criteria the result is the single line "НЕТ" and not
// an empty list.
QStringList FilterDialog::summary() const {
    QStringList lines;
    for (int row = 0; row < summary_->count(); ++row) lines << summary_->item(row)->text();
    return lines;
}

void FilterDialog::fillSummary() {
    summary_->clear();
    for (const FilterCriterion& c : criteria()) summary_->addItem(summaryLine(c));
    if (summary_->count() == 0) summary_->addItem(QStringLiteral("НЕТ"));
}

QStringList FilterDialog::listedFields() const {
    QStringList labels;
    for (int row = 0; row < fields_->count(); ++row) labels << fields_->item(row)->text();
    return labels;
}

std::string FilterDialog::filterText() const {
    return buildFilterText(criteria(), nonMatching_->isChecked());
}

// True means the dialog may close, with the filter applied or removed. False keeps it open after a
// warning, for input that cannot be used or for no criteria at all. Other exceptions pass through
// to accept.
bool FilterDialog::applyFilter() {
    std::string text;
    try {
        text = filterText();
    } catch (const FilterInputError& e) {
        showWarning(this, QString::fromUtf8(e.what()));
        return false;
    }
    if (text.empty()) {
        // Empty criteria remove a filter only if this dialog set it: the dataset must be filtered
        // and its text must equal the one remembered here. A filter set elsewhere stays, and the
        // user is asked for criteria.
        const bool ours = dataSet_.Filtered() && !appliedText_.empty() &&
                          dataSet_.Filter() == appliedText_;
        if (!ours) {
            showWarning(this, QStringLiteral("Введите критерии для поиска"));
            return false;
        }
        clearRecordFilter(dataSet_);
        appliedText_.clear();
        return true;
    }
    applyRecordFilter(dataSet_, text, settings_.caseSensitive);
    // Read back from the dataset, so the comparison above works with the form in which the dataset
    // holds the text.
    appliedText_ = dataSet_.Filter();
    return true;
}

void FilterDialog::accept() {
    // Nothing may leave a slot: a failure ends the dialog and exec() raises it.
    try {
        if (!applyFilter()) return;
    } catch (...) {
        failure_ = std::current_exception();
        // The base class's reject is called on purpose: the override would restore the snapshot,
        // whereas here the typed criteria stay for the next showing. exec then raises the stored
        // exception.
        QDialog::reject();
        return;
    }
    QDialog::accept();
}

void FilterDialog::reject() {
    // Before the first prepare there is no snapshot, and restoring would put empty lists in place
    // of the entries.
    if (prepared_) {
        entries_ = openedWith_;
        nonMatching_->setChecked(openedNonMatching_);
        // Rebuilds the rows from the restored entries, which also undoes what "Очист." and "Новый
        // поиск" did during this showing.
        fillList();
        fillSummary();
    }
    QDialog::reject();
}

}  // namespace kvarnis::widgets::dialogs
