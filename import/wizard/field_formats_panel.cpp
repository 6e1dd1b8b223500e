/*
 * Edits the format rules of one field at a time. formats_ holds one entry per field at the index
 * of its row in the field list, and current() turns the selected row into that entry. Selecting a
 * row makes showField fill the editors from the entry, and each editor's handler writes its change
 * straight back into it, except while showing_ is set. Replacements are changed through
 * editReplacement and then listed anew. setFields starts the cycle, and formats() returns the
 * entries that hold a rule.
 */
#include "import/wizard/field_formats_panel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "import/wizard/replacement_editor.h"
#include "import/wizard/wizard_controls.h"
#include "platform/os/code_page.h"

namespace kvarnis::import::wizard {
namespace {

// A text rule of a field format, edited in a line edit. Generator and step
// are numbers kept as their decimal texts.
struct TextRule {
    // The getter and setter hide whether the member is a string or a number, so the editors handle
    // all seven rules in the same way; number only decides whether the box gets a validator.
    const char* caption;
    std::string (*get)(const TQImportFieldFormat&);
    void (*set)(TQImportFieldFormat&, const std::string&);
    bool number;
};

// The member is a template argument because the lambdas must become plain function pointers, and a
// lambda with a capture cannot.
template <std::string TQImportFieldFormat::*Member>
constexpr TextRule textRule(const char* caption) {
    return {caption, [](const TQImportFieldFormat& f) { return f.*Member; },
            [](TQImportFieldFormat& f, const std::string& v) { f.*Member = v; }, false};
}
template <std::int64_t TQImportFieldFormat::*Member>
constexpr TextRule numberRule(const char* caption) {
    return {caption, [](const TQImportFieldFormat& f) { return std::to_string(f.*Member); },
            [](TQImportFieldFormat& f, const std::string& v) {
                // toLongLong gives 0 for text that is no number, so an emptied box or a lone minus
                // sign sets 0, which hasRules counts as no rule.
                f.*Member = QString::fromStdString(v).toLongLong();
            },
            true};
}

// Row i belongs to edits_[i]. The signal handlers keep references to these rows, so the table must
// live as long as the panels.
const std::array<TextRule, 7> kTextRules{{
    numberRule<&TQImportFieldFormat::GeneratorValue>("Генератор"),
    numberRule<&TQImportFieldFormat::GeneratorStep>("Шаг"),
    textRule<&TQImportFieldFormat::ConstantValue>("Константа"),
    textRule<&TQImportFieldFormat::NullValue>("NULL"),
    textRule<&TQImportFieldFormat::DefaultValue>("По умолчанию"),
    textRule<&TQImportFieldFormat::LeftQuote>("Левая кавычка"),
    textRule<&TQImportFieldFormat::RightQuote>("Правая кавычка"),
}};

// A choice rule of a field format: its items in the order of the enumeration.
struct ChoiceRule {
    const char* caption;
    std::vector<const char*> items;
    int (*get)(const TQImportFieldFormat&);
    void (*set)(TQImportFieldFormat&, int);
};

// The item index is cast straight to the enumeration: choosing "OEM" gives index 2, which is
// stored as icsOem. A new item must therefore take the place its enumerator has, or the saved
// formats change meaning.
const std::array<ChoiceRule, 3> kChoiceRules{{
    {"Действие",
     {"Как есть", "Добавить", "Удалить"},
     [](const TQImportFieldFormat& f) { return static_cast<int>(f.QuoteAction); },
     [](TQImportFieldFormat& f, int v) { f.QuoteAction = static_cast<TQuoteAction>(v); }},
    {"Регистр символов",
     {"Как есть", "ВЕРХНИЙ", "нижний", "Первое слово с большой буквы", "Все Слова С Большой Буквы"},
     [](const TQImportFieldFormat& f) { return static_cast<int>(f.CharCase); },
     [](TQImportFieldFormat& f, int v) { f.CharCase = static_cast<TQImportCharCase>(v); }},
    {"Набор символов",
     {"Как есть", "ANSI", "OEM"},
     [](const TQImportFieldFormat& f) { return static_cast<int>(f.CharSet); },
     [](TQImportFieldFormat& f, int v) { f.CharSet = static_cast<TQImportCharSet>(v); }},
}};

// Decides which entries leave the panel, so a member added to the format has to be tested here
// too, or a field that sets only that member is lost. A generator step alone counts as a rule, and
// so does a null text without a default.
bool hasRules(const TQImportFieldFormat& f) {
    return f.GeneratorValue != 0 || f.GeneratorStep != 0 || !f.ConstantValue.empty() || !f.NullValue.empty() ||
           !f.DefaultValue.empty() || !f.LeftQuote.empty() || !f.RightQuote.empty() || f.QuoteAction != qaNone ||
           f.CharCase != iccNone || f.CharSet != icsNone || !f.Replacements.empty();
}

// The caller's replacement is written only after the dialog is accepted; on cancel it stays as it
// was and the result is false.
bool showEditor(QWidget* parent, TQImportReplacement& replacement) {
    ReplacementEditor editor(parent);
    editor.setReplacement(replacement);
    if (editor.exec() != QDialog::Accepted) return false;
    replacement = editor.replacement();
    return true;
}

}  // namespace

// Adding and editing call the dialog through editReplacement, which starts out as showEditor. The
// signals are connected and the fields shown only after all widgets exist, since showField touches
// every one of them.
FieldFormatsPanel::FieldFormatsPanel(QWidget* parent) : QWidget(parent), editReplacement(showEditor) {
    named(this, QStringLiteral("Форматы данных"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(label(QStringLiteral("Поля"), this));
    fields_ = named(new QListWidget(this), QStringLiteral("Поля"));
    left->addWidget(fields_);
    layout->addLayout(left, 1);

    auto* settings = named(new QGroupBox(QStringLiteral("Настройка"), this), QStringLiteral("Настройка"));
    auto* settingsLayout = new QVBoxLayout(settings);
    auto* form = new QFormLayout;
    // Allows an optional minus and up to 18 digits. The largest such number, 999999999999999999,
    // fits in 64 bits, so the conversion of typed text cannot overflow.
    const auto* numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,18}")), this);
    for (const TextRule& rule : kTextRules) {
        const QString caption = QString::fromUtf8(rule.caption);
        QLineEdit* edit = lineEdit(caption, settings);
        if (rule.number) edit->setValidator(numbers);
        form->addRow(label(caption, settings), edit);
        edits_.push_back(edit);
        // textChanged also fires for setText, hence the test of showing_. Capturing the rule by
        // reference works because it refers to an element of the table, not to a local copy.
        connect(edit, &QLineEdit::textChanged, this, [this, &rule](const QString& text) {
            if (TQImportFieldFormat* f = current(); f && !showing_) rule.set(*f, ansiOf(text));
        });
    }
    for (const ChoiceRule& rule : kChoiceRules) {
        const QString caption = QString::fromUtf8(rule.caption);
        auto* combo = named(new QComboBox(settings), caption);
        for (const char* item : rule.items) combo->addItem(QString::fromUtf8(item));
        form->addRow(label(caption, settings), combo);
        combos_.push_back(combo);
        // Qt reports index -1 when a combo box has no current item, and casting that would store a
        // value outside the enumeration.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, &rule](int index) {
            if (TQImportFieldFormat* f = current(); f && !showing_ && index >= 0) rule.set(*f, index);
        });
    }
    settingsLayout->addLayout(form);

    settingsLayout->addWidget(label(QStringLiteral("Замены"), settings));
    replacements_ = named(new QTreeWidget(settings), QStringLiteral("Замены"));
    replacements_->setRootIsDecorated(false);
    replacements_->setHeaderLabels({QStringLiteral("Заменить"), QStringLiteral("На"), QStringLiteral("Игнор. рег.")});
    settingsLayout->addWidget(replacements_);
    auto* tools = new QHBoxLayout;
    add_ = button(QStringLiteral("Добавить замену"), settings);
    editButton_ = button(QStringLiteral("Редактировать замену"), settings);
    delete_ = button(QStringLiteral("Удалить замену"), settings);
    for (QPushButton* b : {add_, editButton_, delete_}) tools->addWidget(b);
    settingsLayout->addLayout(tools);
    layout->addWidget(settings, 2);

    connect(fields_, &QListWidget::currentRowChanged, this, [this] { showField(); });
    connect(add_, &QPushButton::clicked, this, &FieldFormatsPanel::addReplacement);
    connect(editButton_, &QPushButton::clicked, this, &FieldFormatsPanel::editCurrentReplacement);
    connect(delete_, &QPushButton::clicked, this, &FieldFormatsPanel::deleteCurrentReplacement);
    connect(replacements_, &QTreeWidget::itemDoubleClicked, this, [this] { editCurrentReplacement(); });
    // No field exists yet, so this first call puts default values into the editors and disables
    // them.
    showField();
}

// Rebuilds the entries from the table's fields. Formats for fields not in the list are dropped,
// and edits made before the call survive only if the caller passes them in again.
void FieldFormatsPanel::setFields(const std::vector<std::string>& fields,
                                  const std::vector<TQImportFieldFormat>& formats) {
    formats_.clear();
    for (const std::string& field : fields) {
        // A field without a matching format keeps this default entry. The search does not stop at
        // the first match, so of two formats named "A" and "a" the later one is used.
        TQImportFieldFormat entry;
        for (const TQImportFieldFormat& f : formats)
            if (os::ansiEqualIgnoringCase(f.FieldName, field)) entry = f;
        // Replaces the spelling that came with the format by the table's own.
        entry.FieldName = field;
        formats_.push_back(std::move(entry));
    }
    // Clearing, filling and selecting would each be able to fire currentRowChanged and show a
    // half-built list. With the signals blocked, the panel is updated once by the explicit
    // showField at the end.
    QSignalBlocker block(fields_);
    fields_->clear();
    for (const std::string& field : fields) fields_->addItem(ansiText(field));
    fields_->setCurrentRow(fields.empty() ? -1 : 0);
    showField();
}

// Keeps the order of the fields, and leaves out a field whose rules have all been set back to
// their defaults.
std::vector<TQImportFieldFormat> FieldFormatsPanel::formats() const {
    std::vector<TQImportFieldFormat> out;
    for (const TQImportFieldFormat& f : formats_)
        if (hasRules(f)) out.push_back(f);
    return out;
}

QLineEdit* FieldFormatsPanel::edit(const QString& caption) const {
    for (std::size_t i = 0; i < kTextRules.size(); ++i)
        if (caption == QString::fromUtf8(kTextRules[i].caption)) return edits_[i];
    return nullptr;
}

QComboBox* FieldFormatsPanel::combo(const QString& caption) const {
    for (std::size_t i = 0; i < kChoiceRules.size(); ++i)
        if (caption == QString::fromUtf8(kChoiceRules[i].caption)) return combos_[i];
    return nullptr;
}

// Returns nullptr when no row is selected. The pointer leads into formats_, so it must not be kept
// across setFields, which rebuilds that vector.
TQImportFieldFormat* FieldFormatsPanel::current() {
    const int row = fields_->currentRow();
    if (row < 0 || row >= static_cast<int>(formats_.size())) return nullptr;
    return &formats_[static_cast<std::size_t>(row)];
}

void FieldFormatsPanel::showField() {
    // Filling the editors fires the same signals as typing. The flag tells the handlers that these
    // changes come from the entry and must not be written into it.
    showing_ = true;
    const TQImportFieldFormat* f = current();
    // Stands in when no field is selected, so that the editors show default values and not those
    // of the field shown before. It has to outlive the reference bound to it on the next line.
    const TQImportFieldFormat none;
    const TQImportFieldFormat& shown = f ? *f : none;
    for (std::size_t i = 0; i < kTextRules.size(); ++i) {
        edits_[i]->setEnabled(f != nullptr);
        edits_[i]->setText(ansiText(kTextRules[i].get(shown)));
    }
    for (std::size_t i = 0; i < kChoiceRules.size(); ++i) {
        combos_[i]->setEnabled(f != nullptr);
        combos_[i]->setCurrentIndex(kChoiceRules[i].get(shown));
    }
    // Editing and deleting stay enabled even when no replacement is selected; their handlers check
    // the row themselves.
    for (QPushButton* b : {add_, editButton_, delete_}) b->setEnabled(f != nullptr);
    showing_ = false;
    showReplacements();
}

// Row i of the list always shows Replacements[i], which the edit and delete handlers rely on.
// Clearing also drops the selection, so a caller that wants a row selected must set it afterwards.
void FieldFormatsPanel::showReplacements() {
    replacements_->clear();
    const TQImportFieldFormat* f = current();
    if (!f) return;
    // The tree widget takes ownership of the items added here and deletes them on the next clear.
    for (const TQImportReplacement& r : f->Replacements)
        replacements_->addTopLevelItem(new QTreeWidgetItem(
            {ansiText(r.TextToFind), ansiText(r.ReplaceWith), r.IgnoreCase ? QStringLiteral("Да") : QString()}));
}

void FieldFormatsPanel::addReplacement() {
    TQImportFieldFormat* f = current();
    if (!f) return;
    // The dialog works on a local value, so cancelling leaves the field without a new, empty
    // replacement.
    TQImportReplacement replacement;
    if (!editReplacement(this, replacement)) return;
    f->Replacements.push_back(replacement);
    showReplacements();
    // The new replacement was appended, so its row is the last one.
    replacements_->setCurrentItem(replacements_->topLevelItem(replacements_->topLevelItemCount() - 1));
}

void FieldFormatsPanel::editCurrentReplacement() {
    TQImportFieldFormat* f = current();
    // Without a current item the index is -1, and the check below ends the call. This also covers
    // a click on the button while the list is empty.
    const int row = replacements_->indexOfTopLevelItem(replacements_->currentItem());
    if (!f || row < 0 || row >= static_cast<int>(f->Replacements.size())) return;
    // Edits a copy and stores it back at the same position only when the dialog is accepted. The
    // position matters because it is also the order in which the replacements are saved.
    TQImportReplacement replacement = f->Replacements[static_cast<std::size_t>(row)];
    if (!editReplacement(this, replacement)) return;
    f->Replacements[static_cast<std::size_t>(row)] = replacement;
    showReplacements();
    replacements_->setCurrentItem(replacements_->topLevelItem(row));
}

void FieldFormatsPanel::deleteCurrentReplacement() {
    TQImportFieldFormat* f = current();
    const int row = replacements_->indexOfTopLevelItem(replacements_->currentItem());
    if (!f || row < 0 || row >= static_cast<int>(f->Replacements.size())) return;
    // The later replacements move up by one, so the list must be shown again to keep rows and
    // indexes equal. No row is selected afterwards, unlike after adding or editing.
    f->Replacements.erase(f->Replacements.begin() + row);
    showReplacements();
}

}  // namespace kvarnis::import::wizard
