#include "export/dialog/formats_page.h"

#include <QLabel>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "export/dialog/dialog_controls.h"
#include "export/dialog/qexport3_dialog.h"
#include "platform/dataset/dataset.h"

namespace kvarnis::qexport::dialog {
namespace {

// The nine standard formats: caption, how the box reads the component's
// formats, how the text goes back.
struct StandardFormat {
    const char* caption;
    const std::string& (TQExportFormats::*get)() const;
    void (TQExportFormats::*set)(std::string);
};
const std::array<StandardFormat, 9> kStandard{{
    {"Целое", &TQExportFormats::IntegerFormat, &TQExportFormats::SetIntegerFormat},
    {"Дробное", &TQExportFormats::FloatFormat, &TQExportFormats::SetFloatFormat},
    {"Дата", &TQExportFormats::DateFormat, &TQExportFormats::SetDateFormat},
    {"Время", &TQExportFormats::TimeFormat, &TQExportFormats::SetTimeFormat},
    {"Дата и время", &TQExportFormats::DateTimeFormat, &TQExportFormats::SetDateTimeFormat},
    {"Валюта", &TQExportFormats::CurrencyFormat, &TQExportFormats::SetCurrencyFormat},
    {"True прописью", &TQExportFormats::BooleanTrue, &TQExportFormats::SetBooleanTrue},
    {"False прописью", &TQExportFormats::BooleanFalse, &TQExportFormats::SetBooleanFalse},
    {"Null прописью", &TQExportFormats::NullString, &TQExportFormats::SetNullString},
}};

}  // namespace

FormatsPage::FormatsPage(const TADO_QExport3Dialog& component, QWidget* parent) : QWidget(parent) {
    named(this, QStringLiteral("Форматы"));
    auto* layout = new QHBoxLayout(this);

    auto* standard = named(new QGroupBox(QStringLiteral("Стандартные"), this), QStringLiteral("Стандартные"));
    auto* form = new QFormLayout(standard);
    for (const StandardFormat& s : kStandard) {
        const QString caption = QString::fromUtf8(s.caption);
        QLineEdit* box = lineEdit(caption, standard);
        box->setText(ansiText((component.Formats.*s.get)()));
        form->addRow(label(caption, standard), box);
        standard_.push_back(box);
    }
    layout->addWidget(standard);

    auto* user = named(new QGroupBox(QStringLiteral("Пользовательские форматы"), this),
                       QStringLiteral("Пользовательские форматы"));
    auto* userLayout = new QVBoxLayout(user);
    auto* editRow = new QFormLayout;
    field_ = named(new QComboBox(user), QStringLiteral("Поле"));
    if (component.DataSet)
        for (int i = 0; i < component.DataSet->Fields().Count(); ++i)
            field_->addItem(ansiText(component.DataSet->Fields()[i].FieldName()));
    format_ = lineEdit(QStringLiteral("Формат"), user);
    editRow->addRow(label(QStringLiteral("Поле"), user), field_);
    editRow->addRow(label(QStringLiteral("Формат"), user), format_);
    userLayout->addLayout(editRow);
    list_ = named(new QListWidget(user), QStringLiteral("Список пользовательских форматов"));
    for (const std::string& line : component.UserFormats.Lines) list_->addItem(ansiText(line));
    userLayout->addWidget(list_);
    auto* commands = new QHBoxLayout;
    struct Command {
        const char* caption;
        void (FormatsPage::*run)();
    };
    const std::array<Command, 4> kCommands{{
        {"Добавить", &FormatsPage::add},
        {"Изменить", &FormatsPage::change},
        {"Удалить", nullptr},
        {"Очистить", nullptr},
    }};
    for (const Command& c : kCommands) {
        QPushButton* b = button(QString::fromUtf8(c.caption), user);
        commands->addWidget(b);
        commands_.push_back(b);
        if (c.run) connect(b, &QPushButton::clicked, this, c.run);
    }
    connect(commands_[2], &QPushButton::clicked, this, [this] { delete list_->currentItem(); });
    connect(commands_[3], &QPushButton::clicked, list_, &QListWidget::clear);
    userLayout->addLayout(commands);
    layout->addWidget(user);
}

TQExportFormats FormatsPage::formats() const {
    TQExportFormats f;
    for (std::size_t i = 0; i < kStandard.size(); ++i) (f.*kStandard[i].set)(ansiOf(standard_[i]->text()));
    return f;
}

TNameValueList FormatsPage::userFormats() const {
    TNameValueList list;
    for (int i = 0; i < list_->count(); ++i) list.Lines.push_back(ansiOf(list_->item(i)->text()));
    return list;
}

QLineEdit* FormatsPage::standardBox(const QString& caption) const {
    for (std::size_t i = 0; i < kStandard.size(); ++i)
        if (caption == QString::fromUtf8(kStandard[i].caption)) return standard_[i];
    return nullptr;
}

QPushButton* FormatsPage::commandButton(const QString& caption) const {
    for (QPushButton* b : commands_)
        if (b->text() == caption) return b;
    return nullptr;
}

void FormatsPage::add() {
    if (field_->currentText().isEmpty() || format_->text().isEmpty()) return;
    // One line per field: a second format for the same field replaces the first.
    TNameValueList list = userFormats();
    list.SetValue(ansiOf(field_->currentText()), ansiOf(format_->text()));
    list_->clear();
    for (const std::string& line : list.Lines) list_->addItem(ansiText(line));
}

void FormatsPage::change() {
    QListWidgetItem* item = list_->currentItem();
    if (!item) return;
    const QString line = item->text();
    const qsizetype eq = line.indexOf(u'=');
    const QString name = eq < 0 ? line : line.left(eq);
    const QString value = eq < 0 ? QString() : line.mid(eq + 1);
    const auto answer = askText(this, QStringLiteral("Новый формат"), QStringLiteral("Введите значение:"), value);
    if (answer) item->setText(name + u'=' + *answer);
}

}  // namespace kvarnis::qexport::dialog
