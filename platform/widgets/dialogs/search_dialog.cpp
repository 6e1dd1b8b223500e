/*
 * Runs a modal search over one dataset. The constructor only builds the controls; prepare() must
 * fill them before a search, and exec() calls it on each opening. Button clicks pass through
 * runGuarded(), direct calls through findFirst() and findNext(), and both end in search(), which
 * picks locate() or walk(). An exception caught in a click or in reject() waits in failure_ until
 * the event loop has ended and exec() rethrows it.
 */
#include "platform/widgets/dialogs/search_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "platform/os/collation.h"
#include "platform/widgets/dialogs/dialog_text.h"
#include "platform/widgets/dialogs/filter_text.h"
#include "platform/widgets/dialogs/search_matcher.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::widgets::dialogs {
namespace {

template <class W>
W* named(W* widget, const QString& name) {
    widget->setAccessibleName(name);
    return widget;
}

}  // namespace

// Keeps a reference to the dataset, which must outlive the dialog, but its own copy of the
// settings. The field list stays empty and no match type is checked until prepare() runs.
SearchDialog::SearchDialog(dataset::TDataSet& dataSet, const SearchSettings& settings,
                           QWidget* parent)
    : QDialog(parent), dataSet_(dataSet), settings_(settings) {
    setWindowTitle(fromUtf8(settings_.caption));

    auto* valueLabel = new QLabel(QStringLiteral("Значение поля"), this);
    value_ = named(new QLineEdit(this), QStringLiteral("Значение поля"));
    valueLabel->setBuddy(value_);

    auto* matchBox = named(new QGroupBox(QStringLiteral("Тип поиска"), this), "Тип поиска");
    // The three radio buttons share matchBox as parent, which makes Qt uncheck the others when one
    // is checked; setMatchType() relies on that.
    exact_ = named(new QRadioButton(QStringLiteral("Точное соответствие"), matchBox),
                   QStringLiteral("Точное соответствие"));
    fromStart_ = named(new QRadioButton(QStringLiteral("Частичное соотв. от начала"), matchBox),
                       QStringLiteral("Частичное соотв. от начала"));
    anyPart_ = named(new QRadioButton(QStringLiteral("Частичное соответствие"), matchBox),
                     QStringLiteral("Частичное соответствие"));
    auto* matchLayout = new QVBoxLayout(matchBox);
    matchLayout->addWidget(exact_);
    matchLayout->addWidget(fromStart_);
    matchLayout->addWidget(anyPart_);
    caseSensitive_ = named(new QCheckBox(QStringLiteral("С учетом регистра"), this),
                           QStringLiteral("С учетом регистра"));

    auto* fieldLabel = new QLabel(QStringLiteral("Поле"), this);
    fields_ = named(new QComboBox(this), QStringLiteral("Поле"));
    fieldLabel->setBuddy(fields_);

    first_ = named(new QPushButton(QStringLiteral("Искать"), this), QStringLiteral("Искать"));
    next_ = named(new QPushButton(QStringLiteral("Дальше"), this), QStringLiteral("Дальше"));
    auto* cancel = named(new QPushButton(QStringLiteral("Отмена"), this), QStringLiteral("Отмена"));
    auto* close = named(new QPushButton(QStringLiteral("Закрыть"), this), QStringLiteral("Закрыть"));
    // Push buttons in a dialog are auto-default and would take over Enter when focused. With that
    // off here, Enter in the value field presses next_.
    first_->setAutoDefault(false);
    cancel->setAutoDefault(false);
    close->setAutoDefault(false);
    next_->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(valueLabel, 0, 0);
    grid->addWidget(value_, 0, 1, 1, 2);
    // The case option sits beside the match types, or below them.
    grid->addWidget(matchBox, 1, 0, 1, settings_.caseOptionBelow ? 3 : 2);
    // Below, the option fills row 2 across three columns; beside, it takes column 2 of row 1,
    // which the group leaves free by spanning only two. The field list is in row 3 either way.
    if (settings_.caseOptionBelow)
        grid->addWidget(caseSensitive_, 2, 0, 1, 3);
    else
        grid->addWidget(caseSensitive_, 1, 2, Qt::AlignTop);
    grid->addWidget(fieldLabel, 3, 0);
    grid->addWidget(fields_, 3, 1, 1, 2);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {first_, next_, cancel, close}) buttons->addWidget(b);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    connect(first_, &QPushButton::clicked, this, [this] { runGuarded(true); });
    connect(next_, &QPushButton::clicked, this, [this] { runGuarded(false); });
    // Cancel goes to the reject() override, which moves the dataset back; accept() is QDialog's
    // own and leaves the dataset alone.
    connect(cancel, &QPushButton::clicked, this, &SearchDialog::reject);
    connect(close, &QPushButton::clicked, this, &SearchDialog::accept);
}

int SearchDialog::exec() {
    prepare();
    failure_ = nullptr;
    const int result = QDialog::exec();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return result;
}

void SearchDialog::prepare() {
    std::vector<const dataset::TField*> listed;
    for (const auto& f : dataSet_.Fields())
        if (filterableType(f->DataType())) listed.push_back(f.get());
    // Stable, so fields with equal labels keep the dataset's order.
    std::stable_sort(listed.begin(), listed.end(), [](const auto* a, const auto* b) {
        return os::compareAnsi(a->DisplayLabel(), b->DisplayLabel(), true) < 0;
    });
    fields_->clear();
    // The label is shown and the field name rides along as item data, which fieldName() and
    // setFieldName() read.
    for (const dataset::TField* f : listed)
        fields_->addItem(fromAnsi(f->DisplayLabel()), fromAnsi(f->FieldName()));
    if (!setFieldName(fromUtf8(settings_.defaultField)) && fields_->count() > 0)
        fields_->setCurrentIndex(0);
    setMatchType(settings_.match);
    setCaseSensitive(settings_.caseSensitive);
    if (!settings_.keepText) value_->clear();
    value_->setFocus();
    // An inactive dataset leaves the bookmark empty, and reject() then moves nothing.
    openedOn_ = dataSet_.Active() ? dataSet_.GetBookmark() : dataset::TBookmark{};
}

// Esc and closing the window also arrive here through QDialog. The bookmark is checked again
// because the dataset may have changed since prepare(); a failing move is stored, and the dialog
// still closes.
void SearchDialog::reject() {
    if (!openedOn_.empty() && dataSet_.Active() && dataSet_.BookmarkValid(openedOn_)) {
        try {
            dataSet_.GotoBookmark(openedOn_);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }
    QDialog::reject();
}

bool SearchDialog::findFirst() { return search(true); }
bool SearchDialog::findNext() { return search(false); }

void SearchDialog::runGuarded(bool fromFirst) {
    // Nothing may leave a slot: a failure ends the dialog and exec() raises it.
    try {
        search(fromFirst);
    } catch (...) {
        failure_ = std::current_exception();
        // Calls the base directly, since the override would ask the failed dataset to move and
        // could replace the stored exception.
        QDialog::reject();
    }
}

bool SearchDialog::search(bool fromFirst) {
    const std::string typed = value_->text().toStdString();
    const dataset::TField* field =
        dataSet_.Active() ? dataSet_.FindField(toAnsi(fieldName())) : nullptr;
    // Without text, an open dataset or a known field nothing is searched; the result is false with
    // no message.
    if (typed.empty() || !field) {
        value_->setFocus();
        return false;
    }
    // Locate serves only a search from the first record, for an exact match or a beginning in a
    // text field. FromStart "199" on an integer field therefore walks, since 1990 begins with it
    // only as text.
    const bool found = fromFirst && matchType() != MatchType::AnyPart &&
                               (matchType() == MatchType::Exact || isTextField(field->DataType()))
                           ? locate(*field, typed)
                           : walk(*field, typed, fromFirst);
    if (!found)
        notFound(fromFirst ? QStringLiteral("Совпадений не найдено")
                           : QStringLiteral("Нет больше совпадений"));
    return found;
}

bool SearchDialog::locate(const dataset::TField& field, const std::string& typed) {
    const auto value = locateValue(field.DataType(), typed);
    // Text that does not read as the field's type, such as "abc" for an integer, counts as not
    // found and never reaches the dataset.
    if (!value) return false;
    dataset::TLocateOptions options;
    if (matchType() == MatchType::FromStart) options.Include(dataset::loPartialKey);
    if (!caseSensitive()) options.Include(dataset::loCaseInsensitive);
    return dataSet_.Locate(field.FieldName(), {*value}, options);
}

bool SearchDialog::walk(const dataset::TField& field, const std::string& typed, bool fromFirst) {
    const SearchMatcher matcher(field.DataType(), typed, matchType(), caseSensitive());
    const dataset::TBookmark start = dataSet_.GetBookmark();
    // The grids follow only the end of the walk.
    dataSet_.DisableControls();
    bool found = false;
    try {
        if (fromFirst)
            dataSet_.First();
        else
            dataSet_.Next();
        // field reads the current record, so each Next() gives the matcher a new value. With
        // matches on records 1 and 3, a walk on from 1 tests 2 and stops on 3.
        while (!dataSet_.Eof()) {
            if (matcher.matches(field)) {
                found = true;
                break;
            }
            dataSet_.Next();
        }
        // The walk ended past the last record, so the old position is restored before the grids
        // look again.
        if (!found && !start.empty()) dataSet_.GotoBookmark(start);
    } catch (...) {
        // Balances DisableControls() on the failing path too; otherwise the grids would stay
        // frozen.
        dataSet_.EnableControls();
        throw;
    }
    dataSet_.EnableControls();
    return found;
}

void SearchDialog::notFound(const QString& text) {
    showMessage(this, {windowTitle(), text, QMessageBox::Information, QMessageBox::Ok});
}

QString SearchDialog::fieldName() const { return fields_->currentData().toString(); }

bool SearchDialog::setFieldName(const QString& name) {
    for (int i = 0; i < fields_->count(); ++i) {
        if (fields_->itemData(i).toString().compare(name, Qt::CaseInsensitive) == 0) {
            fields_->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QStringList SearchDialog::fieldLabels() const {
    QStringList labels;
    for (int i = 0; i < fields_->count(); ++i) labels << fields_->itemText(i);
    return labels;
}

QString SearchDialog::valueText() const { return value_->text(); }
void SearchDialog::setValueText(const QString& text) { value_->setText(text); }

// FromStart is also the answer while no button is checked, as before the first prepare().
MatchType SearchDialog::matchType() const {
    if (exact_->isChecked()) return MatchType::Exact;
    if (anyPart_->isChecked()) return MatchType::AnyPart;
    return MatchType::FromStart;
}

void SearchDialog::setMatchType(MatchType match) {
    (match == MatchType::Exact ? exact_ : match == MatchType::AnyPart ? anyPart_ : fromStart_)
        ->setChecked(true);
}

bool SearchDialog::caseSensitive() const { return caseSensitive_->isChecked(); }
void SearchDialog::setCaseSensitive(bool value) { caseSensitive_->setChecked(value); }

}  // namespace kvarnis::widgets::dialogs
