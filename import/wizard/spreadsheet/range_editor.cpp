/*
 * Dialog that edits one map range through radio buttons and text boxes. The constructor builds the
 * controls and connects them, then load() spreads the range over them; from then on a toggled
 * radio button runs updateControls(), which renames and enables controls to suit the choices. On
 * OK, accept() has parse() read the controls into a new range, passes it to the caller's check,
 * and stores it if neither throws. Otherwise the error is shown, the control that parse() was
 * reading gets the focus, and the dialog stays open.
 */
#include "import/wizard/spreadsheet/range_editor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/widgets/message_box.h"
#include "platform/widgets/utf8_text.h"

namespace kvarnis::import::wizard {

namespace {

// The texts that follow the kind: what the ends and the direction are called.
struct KindTexts {
    RangeKind kind;
    const char* name;
    const char* start;
    const char* finish;
    const char* forward;
    const char* backward;
};
// The order is fixed: the radio buttons in kinds_ use the same indexes, and updateControls() picks
// entries 0, 1 and 2 by number for column, row and cell.
constexpr KindTexts kKinds[] = {
    {RangeKind::Col, "Столбец", "Со строки", "До строки", "Вниз", "Вверх"},
    {RangeKind::Row, "Строка", "Со столбца", "До столбца", "Вправо", "Влево"},
    {RangeKind::Cell, "Ячейка", "Со строки", "До строки", "Вниз", "Вверх"},
};

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W>
W* named(W* widget, const QString& name) {
    widget->setAccessibleName(name);
    return widget;
}

QRadioButton* radio(const QString& text, QWidget* parent) { return named(new QRadioButton(text, parent), text); }

// The accessible name has to follow the caption, or screen readers would go on announcing the
// wording of the previous kind.
void retext(QRadioButton* button, const char* text) {
    button->setText(widgets::utf8Text(text));
    button->setAccessibleName(button->text());
}

// A group box captioned as the dialog writes it, named without its padding.
QGroupBox* group(const QString& title, QWidget* parent) { return named(new QGroupBox(title, parent), title.trimmed()); }

std::string textOf(const QLineEdit* edit) { return edit->text().toStdString(); }
// For an editable combo box this is the text in its edit field, whether typed or picked from the
// list.
std::string textOf(const QComboBox* combo) { return combo->currentText().toStdString(); }

// A choice between an open end and a given one, with the box of the given end.
QGroupBox* endGroup(const QString& title, QRadioButton*& open, const QString& openText, QRadioButton*& given,
                    QLineEdit*& box, const QString& boxName, QWidget* parent) {
    // Both radio buttons are children of this box and of no button group, so Qt makes them exclude
    // each other by their common parent. The caption of `given` stays empty here because
    // updateControls() writes it according to the kind.
    QGroupBox* g = group(title, parent);
    open = radio(openText, g);
    given = radio(QString(), g);
    box = named(new QLineEdit(g), boxName);
    auto* layout = new QGridLayout(g);
    layout->addWidget(open, 0, 0, 1, 2);
    layout->addWidget(given, 1, 0);
    layout->addWidget(box, 1, 1);
    return g;
}

}  // namespace

RangeEditor::RangeEditor(const TMapRange& range, const std::vector<std::string>& sheetNames, Check check,
                         QWidget* parent)
    : QDialog(parent), check_(std::move(check)), range_(range) {
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);

    QGroupBox* kindBox = group(QStringLiteral(" Вид диапазона "), this);
    auto* kindGroup = new QButtonGroup(this);
    auto* kindLayout = new QGridLayout(kindBox);
    for (int i = 0; i < 3; ++i) {
        kinds_[i] = radio(widgets::utf8Text(kKinds[i].name), kindBox);
        kindGroup->addButton(kinds_[i]);
        kindLayout->addWidget(kinds_[i], 0, i);
        // updateControls() touches nearly all the controls, so no button may be checked until the
        // whole dialog is built; the first checks are made by load() at the end of the
        // constructor.
        connect(kinds_[i], &QRadioButton::toggled, this, [this] { updateControls(); });
    }
    item_ = named(new QLineEdit(kindBox), QStringLiteral("Значение диапазона"));
    kindLayout->addWidget(item_, 1, 0, 1, 3);

    startBox_ = endGroup(QStringLiteral(" Начало "), fromStart_, QStringLiteral("С начала"), fromItem_, start_,
                         QStringLiteral("Значение начала"), this);
    finishBox_ = endGroup(QStringLiteral(" Окончание "), toEnd_, QStringLiteral("До конца"), toItem_, finish_,
                          QStringLiteral("Значение окончания"), this);
    for (QRadioButton* b : {fromStart_, fromItem_, toEnd_, toItem_})
        connect(b, &QRadioButton::toggled, this, [this] { updateControls(); });

    directionBox_ = group(QStringLiteral(" Направление "), this);
    forward_ = radio(QString(), directionBox_);
    backward_ = radio(QString(), directionBox_);
    auto* directionLayout = new QHBoxLayout(directionBox_);
    directionLayout->addWidget(forward_);
    directionLayout->addWidget(backward_);

    QGroupBox* sheetBox = group(QStringLiteral(" Страница "), this);
    defaultSheet_ = radio(QStringLiteral("По умолчанию"), sheetBox);
    userSheet_ = radio(QStringLiteral("Определяется пользователем"), sheetBox);
    // Four radio buttons share this parent, and without groups Qt would allow one checked among
    // all four. Two groups keep the choice of default or user sheet apart from the choice of
    // number or name.
    auto* sheetGroup = new QButtonGroup(this);
    sheetGroup->addButton(defaultSheet_);
    sheetGroup->addButton(userSheet_);
    byNumber_ = radio(QStringLiteral("Номер страницы"), sheetBox);
    byName_ = radio(QStringLiteral("Имя страницы"), sheetBox);
    auto* selectorGroup = new QButtonGroup(this);
    selectorGroup->addButton(byNumber_);
    selectorGroup->addButton(byName_);
    numbers_ = named(new QComboBox(sheetBox), QStringLiteral("Номера страниц"));
    names_ = named(new QComboBox(sheetBox), QStringLiteral("Имена страниц"));
    // Editable, so that a range naming a sheet the workbook lacks can still be shown and kept.
    numbers_->setEditable(true);
    names_->setEditable(true);
    for (std::size_t i = 0; i < sheetNames.size(); ++i) {
        numbers_->addItem(QString::number(i + 1));
        names_->addItem(widgets::utf8Text(sheetNames[i]));
    }
    for (QRadioButton* b : {defaultSheet_, userSheet_, byNumber_, byName_})
        connect(b, &QRadioButton::toggled, this, [this] { updateControls(); });
    auto* sheetLayout = new QGridLayout(sheetBox);
    sheetLayout->addWidget(defaultSheet_, 0, 0, 1, 3);
    sheetLayout->addWidget(userSheet_, 1, 0, 1, 3);
    sheetLayout->setColumnMinimumWidth(0, 16);
    sheetLayout->addWidget(byNumber_, 2, 1);
    sheetLayout->addWidget(numbers_, 2, 2);
    sheetLayout->addWidget(byName_, 3, 1);
    sheetLayout->addWidget(names_, 3, 2);

    auto* ok = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("OK"));
    auto* cancel = named(new QPushButton(QStringLiteral("Отмена"), this), QStringLiteral("Отмена"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &RangeEditor::accept);
    connect(cancel, &QPushButton::clicked, this, &RangeEditor::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(kindBox, 0, 0, 1, 2);
    layout->addWidget(startBox_, 1, 0);
    layout->addWidget(finishBox_, 1, 1);
    layout->addWidget(directionBox_, 2, 0, 1, 2);
    layout->addWidget(sheetBox, 3, 0, 1, 2);
    layout->addLayout(buttons, 4, 0, 1, 2);

    load(range);
}

RangeKind RangeEditor::kind() const {
    for (int i = 0; i < 3; ++i)
        if (kinds_[i]->isChecked()) return kKinds[i].kind;
    // Reached while no kind is checked yet.
    return RangeKind::Col;
}

// In a range, 0 means that a coordinate is not given: as an end it selects the open choice, as the
// item it leaves the box empty. Column 3 with rows 2 to 5 shows "C" as the item and 2 and 5 as the
// ends. An unknown kind is shown as a column.
void RangeEditor::load(const TMapRange& r) {
    const RangeKind k = r.kind == RangeKind::Unknown ? RangeKind::Col : r.kind;
    for (int i = 0; i < 3; ++i) kinds_[i]->setChecked(kKinds[i].kind == k);
    const bool isRow = k == RangeKind::Row;
    const int first = isRow ? r.col1 : r.row1;
    const int last = isRow ? r.col2 : r.row2;
    auto endText = [isRow](int v) {
        // Columns count from 1 in the range but from 0 in columnLetters(), so 3 is passed as 2 and
        // gives "C".
        return isRow ? widgets::utf8Text(columnLetters(v - 1)) : QString::number(v);
    };
    switch (k) {
        case RangeKind::Col:
            if (r.col1) item_->setText(widgets::utf8Text(columnLetters(r.col1 - 1)));
            break;
        case RangeKind::Row:
            if (r.row1) item_->setText(QString::number(r.row1));
            break;
        default:
            if (r.col1 && r.row1) item_->setText(widgets::utf8Text(columnLetters(r.col1 - 1)) + QString::number(r.row1));
            break;
    }
    // A cell has no ends to edit, so both groups fall back to the open choice and their boxes stay
    // empty.
    const bool ends = k != RangeKind::Cell;
    (ends && first ? fromItem_ : fromStart_)->setChecked(true);
    (ends && last ? toItem_ : toEnd_)->setChecked(true);
    if (ends && first) start_->setText(endText(first));
    if (ends && last) finish_->setText(endText(last));
    (r.direction == RangeDirection::Backward ? backward_ : forward_)->setChecked(true);

    (r.sheetIDType == SheetSelector::Default ? defaultSheet_ : userSheet_)->setChecked(true);
    (r.sheetIDType == SheetSelector::ByName ? byName_ : byNumber_)->setChecked(true);
    if (r.sheetIDType == SheetSelector::ByNumber) numbers_->setCurrentText(QString::number(r.sheetNumber));
    if (r.sheetIDType == SheetSelector::ByName) names_->setCurrentText(widgets::utf8Text(r.sheetName));
    updateControls();
}

// Works out the state afresh from the checked buttons, so it can run repeatedly and in any order.
// One change of choice calls it twice, as one button goes off and another goes on.
void RangeEditor::updateControls() {
    const RangeKind k = kind();
    const KindTexts& texts = kKinds[k == RangeKind::Row ? 1 : k == RangeKind::Cell ? 2 : 0];
    retext(fromItem_, texts.start);
    retext(toItem_, texts.finish);
    retext(forward_, texts.forward);
    retext(backward_, texts.backward);
    const bool ends = k != RangeKind::Cell;
    startBox_->setEnabled(ends);
    finishBox_->setEnabled(ends);
    directionBox_->setEnabled(ends);
    // For a cell the enclosing group is disabled, which keeps this box disabled too, whatever is
    // set here.
    start_->setEnabled(fromItem_->isChecked());
    finish_->setEnabled(toItem_->isChecked());
    const bool user = userSheet_->isChecked();
    byNumber_->setEnabled(user);
    byName_->setEnabled(user);
    numbers_->setEnabled(user && byNumber_->isChecked());
    names_->setEnabled(user && byName_->isChecked());
}

// `failed` is moved to the next control before that control is read. When a parse function throws,
// the caller's pointer therefore already names the box with the refused text.
TMapRange RangeEditor::parse(QWidget*& failed) const {
    TMapRange r;
    const RangeKind k = kind();
    failed = item_;
    if (k == RangeKind::Cell) {
        // The call yields the row as its result and writes the column into r.col1, so col2 can be
        // copied from it only afterwards.
        r.row1 = r.row2 = parseCellItem(textOf(item_), r.col1);
        r.col2 = r.col1;
        r.direction = RangeDirection::None;
    } else {
        const bool isCol = k == RangeKind::Col;
        // Along a column the ends are rows; along a row, columns.
        auto end = [isCol](const QLineEdit* box) { return isCol ? parseRowItem(textOf(box)) : parseColItem(textOf(box)); };
        const int line = isCol ? parseColItem(textOf(item_)) : parseRowItem(textOf(item_));
        failed = start_;
        // The box is read only when its button is checked; text left in a disabled box is ignored,
        // and 0 marks the end as open.
        const int first = fromItem_->isChecked() ? end(start_) : 0;
        failed = finish_;
        const int last = toItem_->isChecked() ? end(finish_) : 0;
        // Item C with ends 8 and 3 gives col1 = col2 = 3, row1 = 8 and row2 = 3; since 3 is less
        // than 8 the range runs backward, even with the forward button checked.
        if (isCol) {
            r.col1 = r.col2 = line;
            r.row1 = first;
            r.row2 = last;
        } else {
            r.row1 = r.row2 = line;
            r.col1 = first;
            r.col2 = last;
        }
        // Two given ends decide the direction themselves; with an open end the
        // direction is the one chosen.
        if (first && last) r.direction = last < first ? RangeDirection::Backward : RangeDirection::Forward;
        else r.direction = backward_->isChecked() ? RangeDirection::Backward : RangeDirection::Forward;
    }
    // With the default sheet chosen, the selector fields keep the values a new TMapRange starts
    // with.
    if (userSheet_->isChecked()) {
        if (byNumber_->isChecked()) {
            failed = numbers_;
            r.sheetIDType = SheetSelector::ByNumber;
            r.sheetNumber = parseSheetNumberItem(textOf(numbers_));
        } else {
            failed = names_;
            r.sheetIDType = SheetSelector::ByName;
            r.sheetName = parseSheetNameItem(textOf(names_));
        }
    }
    r.update();
    // Parsing is over, so a refusal by the caller's check sends the focus to the item box rather
    // than to the control read last.
    failed = item_;
    return r;
}

void RangeEditor::accept() {
    QWidget* failed = item_;
    try {
        TMapRange r = parse(failed);
        // The check is optional. It runs before the assignment, so a range it refuses leaves
        // range_ as it was.
        if (check_) check_(r);
        range_ = r;
    } catch (const std::exception& e) {
        widgets::showError(this, e);
        failed->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}

}  // namespace kvarnis::import::wizard
