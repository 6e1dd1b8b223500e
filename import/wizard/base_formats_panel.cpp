/*
 * Shows a TQImportFormats in line edits and text boxes and writes what the user changes back into
 * formats_. Three tables pair a caption with a pointer to the member it edits; the constructor
 * makes one editor per table row and stores it at the same index, and the other methods rely on
 * that match. Date formats and lists are taken at each change, separators only when editing of
 * their box ends. setFormats goes the other way and fills the editors without reporting a change.
 */
#include "import/wizard/base_formats_panel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <array>

#include "import/wizard/wizard_controls.h"

namespace kvarnis::import::wizard {
namespace {

// The caption is both the label on screen and the key edit() searches by, so a changed caption
// also changes what callers must pass.
struct TextFormat {
    const char* caption;
    std::string TQImportFormats::*member;
};
constexpr std::array<TextFormat, 4> kDateTimeFormats{{
    {"Краткая дата", &TQImportFormats::ShortDateFormat},
    {"Полная дата", &TQImportFormats::LongDateFormat},
    {"Краткое время", &TQImportFormats::ShortTimeFormat},
    {"Полное время", &TQImportFormats::LongTimeFormat},
}};

struct Separator {
    const char* caption;
    char TQImportFormats::*member;
};
// Row i belongs to separatorEdits_[i], and takeSeparator uses one index for both. The order of the
// rows is also the order on screen.
constexpr std::array<Separator, 4> kSeparators{{
    {"Десятичный", &TQImportFormats::DecimalSeparator},
    {"Разрядов", &TQImportFormats::ThousandSeparator},
    {"Даты", &TQImportFormats::DateSeparator},
    {"Времени", &TQImportFormats::TimeSeparator},
}};

struct TextList {
    const char* caption;
    std::vector<std::string> TQImportFormats::*member;
};
constexpr std::array<TextList, 3> kLists{{
    {"Логическая \"ИСТИНА\"", &TQImportFormats::BooleanTrue},
    {"Логическая \"ЛОЖЬ\"", &TQImportFormats::BooleanFalse},
    {"Значения NULL", &TQImportFormats::NullValues},
}};

QString separatorText(char c) { return ansiText(std::string(1, c)); }

QString linesText(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines) out << ansiText(line);
    return out.join(u'\n');
}

// Empty lines are dropped, so "Да", an empty line and "yes" give two entries, and a closing line
// break adds none. Lines are not trimmed: one that holds only blanks is kept as an entry.
std::vector<std::string> linesOf(const QString& text) {
    std::vector<std::string> out;
    for (const QString& line : text.split(u'\n'))
        if (!line.isEmpty()) out.push_back(ansiOf(line));
    return out;
}

}  // namespace

BaseFormatsPanel::BaseFormatsPanel(QWidget* parent) : QWidget(parent) {
    named(this, QStringLiteral("Основные форматы"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    auto* dateTime = named(new QGroupBox(QStringLiteral("Форматы даты и времени"), this),
                           QStringLiteral("Форматы даты и времени"));
    auto* dateForm = new QFormLayout(dateTime);
    // The group box is the Qt parent of these editors and deletes them; the vectors only keep
    // pointers for later access.
    for (const TextFormat& f : kDateTimeFormats) {
        const QString caption = QString::fromUtf8(f.caption);
        QLineEdit* edit = lineEdit(caption, dateTime);
        dateForm->addRow(label(caption, dateTime), edit);
        dateTimeEdits_.push_back(edit);
        // textEdited fires for the user's typing but not for setText, so setFormats can fill these
        // boxes without coming back here.
        connect(edit, &QLineEdit::textEdited, this, [this, member = f.member](const QString& text) {
            formats_.*member = ansiOf(text);
            emit formatsChanged();
        });
    }
    left->addWidget(dateTime);

    auto* separators = named(new QGroupBox(QStringLiteral("Разделители"), this), QStringLiteral("Разделители"));
    auto* separatorForm = new QFormLayout(separators);
    for (std::size_t i = 0; i < kSeparators.size(); ++i) {
        const QString caption = QString::fromUtf8(kSeparators[i].caption);
        QLineEdit* edit = lineEdit(caption, separators);
        edit->setMaxLength(1);
        separatorForm->addRow(label(caption, separators), edit);
        separatorEdits_.push_back(edit);
        // Waits for the end of editing because the box is empty for a moment while one character
        // is being replaced. The index is captured, not the member, since takeSeparator needs the
        // box as well.
        connect(edit, &QLineEdit::editingFinished, this, [this, i] { takeSeparator(i); });
    }
    left->addWidget(separators);
    left->addStretch();
    layout->addLayout(left);

    for (const TextList& l : kLists) {
        const QString caption = QString::fromUtf8(l.caption);
        auto* box = new QVBoxLayout;
        box->addWidget(label(caption, this));
        auto* edit = named(new QPlainTextEdit(this), caption);
        box->addWidget(edit);
        layout->addLayout(box);
        lists_.push_back(edit);
        // The signal carries no text, so the whole list is read again at each change. Unlike
        // textEdited it also fires when the program sets the text.
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, member = l.member] {
            formats_.*member = linesOf(edit->toPlainText());
            emit formatsChanged();
        });
    }
}

// Emits no formatsChanged. The caller already knows these values, and only user edits are
// reported.
void BaseFormatsPanel::setFormats(const TQImportFormats& formats) {
    formats_ = formats;
    for (std::size_t i = 0; i < kDateTimeFormats.size(); ++i)
        dateTimeEdits_[i]->setText(ansiText(formats.*kDateTimeFormats[i].member));
    for (std::size_t i = 0; i < kSeparators.size(); ++i)
        separatorEdits_[i]->setText(separatorText(formats.*kSeparators[i].member));
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        // setPlainText fires textChanged, whose handler would rebuild the list from the text and
        // emit formatsChanged for each box. The block ends with each pass of the loop.
        QSignalBlocker block(lists_[i]);
        lists_[i]->setPlainText(linesText(formats.*kLists[i].member));
    }
    formats_ = formats;
}

TQImportFormats BaseFormatsPanel::formats() const { return formats_; }

void BaseFormatsPanel::takeSeparator(std::size_t index) {
    QLineEdit* edit = separatorEdits_[index];
    // A reference into formats_, so it still holds the former separator when an empty box has to
    // be refilled.
    char& target = formats_.*kSeparators[index].member;
    const std::string ansi = ansiOf(edit->text());
    // An emptied box keeps the former separator: a separator is one character.
    if (ansi.empty()) {
        edit->setText(separatorText(target));
        return;
    }
    // Takes the first byte of the ANSI text. The signal goes out even when the character equals
    // the one already held.
    target = ansi[0];
    emit formatsChanged();
}

// Searches the date and time captions first and then the separators, so a caption must be unique
// across both tables; a duplicate would hide the later box.
QLineEdit* BaseFormatsPanel::edit(const QString& caption) const {
    for (std::size_t i = 0; i < kDateTimeFormats.size(); ++i)
        if (caption == QString::fromUtf8(kDateTimeFormats[i].caption)) return dateTimeEdits_[i];
    for (std::size_t i = 0; i < kSeparators.size(); ++i)
        if (caption == QString::fromUtf8(kSeparators[i].caption)) return separatorEdits_[i];
    return nullptr;
}

QPlainTextEdit* BaseFormatsPanel::list(const QString& caption) const {
    for (std::size_t i = 0; i < kLists.size(); ++i)
        if (caption == QString::fromUtf8(kLists[i].caption)) return lists_[i];
    return nullptr;
}

}  // namespace kvarnis::import::wizard
