/*
 * Builds the options page and carries its values between the controls and an ImportSetup. load
 * fills the controls and store writes them back; setFields has to come before load, since the key
 * chooser is filled from fields_. Two kinds of state depend on signals: whether the count and log
 * controls are enabled, and whether the log name still counts as coming from a template.
 */
#include "import/wizard/options_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>
#include <climits>

#include "import/wizard/key_columns_chooser.h"
#include "import/wizard/wizard_controls.h"
#include "import/wizard/wizard_file_dialogs.h"

namespace kvarnis::import::wizard {
namespace {

// Pairs each caption with its enum value; store casts the chosen value back to TQImportMode.
constexpr std::array<Choice, 6> kModes{{
    {"Вставить все", qimInsertAll},
    {"Вставить новые", qimInsertNew},
    {"Обновить", qimUpdate},
    {"Обновить и вставить", qimUpdateOrInsert},
    {"Удалить", qimDelete},
    {"Удалить и вставить", qimDeleteOrInsert},
}};

constexpr std::array<Choice, 2> kAddTypes{{
    {"Последняя", qatAppend},
    {"Текущая", qatInsert},
}};

// The texts of one count box: its title, the "all" button and the "some" button.
struct CountDeclaration {
    const char* title;
    const char* all;
    const char* some;
};
constexpr CountDeclaration kRecordCount{"Количество импортируемых записей", "Все записи", "Только первые"};
constexpr CountDeclaration kCommit{"Подтверждение транзакции", "По окончании импорта", "После каждых"};

// A titled box with "all" above "some n записей".
QGroupBox* countBox(const CountDeclaration& d, OptionsPage::CountChoice& out, QWidget* parent) {
    const QString title = QString::fromUtf8(d.title);
    auto* box = named(new QGroupBox(title, parent), title);
    auto* layout = new QVBoxLayout(box);
    // Radio buttons exclude each other among siblings, so each pair gets its own box as parent;
    // otherwise the record and commit choices would cancel each other.
    out.all = named(new QRadioButton(QString::fromUtf8(d.all), box), QString::fromUtf8(d.all));
    out.some = named(new QRadioButton(QString::fromUtf8(d.some), box), QString::fromUtf8(d.some));
    out.count = named(new QSpinBox(box), QString::fromUtf8(d.some) + QStringLiteral(" (число записей)"));
    // The default upper limit of a spin box is 99, and larger counts from the setup would be cut
    // down to it.
    out.count->setRange(0, INT_MAX);
    auto* row = new QHBoxLayout;
    row->addWidget(out.some);
    row->addWidget(out.count);
    row->addWidget(label(QStringLiteral("записей"), box));
    row->addStretch();
    layout->addWidget(out.all);
    layout->addLayout(row);
    QObject::connect(out.some, &QRadioButton::toggled, out.count, &QSpinBox::setEnabled);
    // A new radio button is unchecked and has sent no toggled signal yet, so the starting state is
    // set by hand.
    out.count->setEnabled(false);
    return box;
}

}  // namespace

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {
    named(this, QStringLiteral("Параметры"));
    auto* layout = new QHBoxLayout(this);

    auto* confirm = named(new QGroupBox(QStringLiteral("Параметры подтверждения"), this),
                          QStringLiteral("Параметры подтверждения"));
    auto* confirmLayout = new QVBoxLayout(confirm);
    confirmLayout->addWidget(countBox(kRecordCount, recordCount_, confirm));
    confirmLayout->addWidget(countBox(kCommit, commit_, confirm));
    closeAfterImport_ = checkBox(QStringLiteral("Закрыть окно мастера после импорта"), confirm);
    confirmLayout->addWidget(closeAfterImport_);

    auto* log = named(new QGroupBox(QStringLiteral("Журнал ошибок"), confirm), QStringLiteral("Журнал ошибок"));
    auto* logLayout = new QGridLayout(log);
    errorLog_ = checkBox(QStringLiteral("Разрешить журналирование"), log);
    logLayout->addWidget(errorLog_, 0, 0, 1, 3);
    logLayout->addWidget(label(QStringLiteral("Файл журнала ошибок"), log), 1, 0);
    logFile_ = lineEdit(QStringLiteral("Файл журнала ошибок"), log);
    logLayout->addWidget(logFile_, 1, 1);
    logBrowse_ = named(new QPushButton(QStringLiteral("..."), log), QStringLiteral("Выбрать файл журнала ошибок"));
    logLayout->addWidget(logBrowse_, 1, 2);
    rewriteLog_ = checkBox(QStringLiteral("Перезаписывать файл журнала ошибок, если он уже сущуствует"), log);
    showLog_ = checkBox(QStringLiteral("Показать журнал после импорта"), log);
    logLayout->addWidget(rewriteLog_, 2, 0, 1, 3);
    logLayout->addWidget(showLog_, 3, 0, 1, 3);
    confirmLayout->addWidget(log);
    confirmLayout->addStretch();
    layout->addWidget(confirm);

    auto* more = named(new QGroupBox(QStringLiteral("Дополнительно"), this), QStringLiteral("Дополнительно"));
    auto* moreLayout = new QVBoxLayout(more);
    auto* choices = new QHBoxLayout;
    modes_ = new ChoiceBox(QStringLiteral(" Режим импорта "), kModes, Qt::Vertical, more);
    addTypes_ = new ChoiceBox(QStringLiteral("Новая позиция"), kAddTypes, Qt::Vertical, more);
    choices->addWidget(modes_);
    choices->addWidget(addTypes_);
    moreLayout->addLayout(choices);
    keys_ = new KeyColumnsChooser(more);
    moreLayout->addWidget(keys_);
    layout->addWidget(more);

    connect(errorLog_, &QCheckBox::toggled, this, &OptionsPage::enableLogOptions);
    // textEdited fires for typing but not for setText, so filling the edit in load does not clear
    // the template mark. browseLog uses setText as well and therefore clears the mark itself.
    connect(logFile_, &QLineEdit::textEdited, this, [this] { logFromTemplate_ = false; });
    connect(logBrowse_, &QPushButton::clicked, this, &OptionsPage::browseLog);
    // The checkbox has not been toggled yet, so the log controls are matched to it explicitly.
    enableLogOptions();
}

// A record count of 0 stands for all records, so it selects the first button; a count of 10
// selects the second and shows 10. Checking either button also enables or disables its spin box
// through toggled.
void OptionsPage::load(const ImportSetup& setup) {
    (setup.ImportRecCount > 0 ? recordCount_.some : recordCount_.all)->setChecked(true);
    recordCount_.count->setValue(setup.ImportRecCount);
    (setup.CommitAfterDone ? commit_.all : commit_.some)->setChecked(true);
    commit_.count->setValue(setup.CommitRecCount);
    closeAfterImport_->setChecked(setup.CloseAfterImport);
    errorLog_->setChecked(setup.ErrorLog);
    logFile_->setText(QString::fromStdString(setup.ErrorLogFileName));
    // Set after the text, so the mark matches the name just loaded.
    logFromTemplate_ = setup.ErrorLogFromTemplate;
    rewriteLog_->setChecked(setup.RewriteErrorLogFile);
    showLog_->setChecked(setup.ShowErrorLog);
    modes_->setValue(setup.ImportMode);
    addTypes_->setValue(setup.AddType);
    keys_->setFields(fields_, setup.KeyColumns);
    // setChecked sends no signal when the state stays the same, so the log controls are brought in
    // line here in any case.
    enableLogOptions();
}

// Writes only the settings this page edits and leaves the rest of the setup as it was.
void OptionsPage::store(ImportSetup& setup) const {
    // With "all" chosen, a number left in the disabled spin box is ignored: 10 there is stored as
    // 0. "Only first" with 0 is stored as 0 too, and so loads again as "all".
    setup.ImportRecCount = recordCount_.some->isChecked() ? recordCount_.count->value() : 0;
    setup.CommitAfterDone = commit_.all->isChecked();
    // Unlike the record count, this number is kept even when committing at the end is chosen,
    // because CommitAfterDone holds the choice separately.
    setup.CommitRecCount = commit_.count->value();
    setup.CloseAfterImport = closeAfterImport_->isChecked();
    setup.ErrorLog = errorLog_->isChecked();
    setup.ErrorLogFileName = logFile_->text().trimmed().toStdString();
    setup.ErrorLogFromTemplate = logFromTemplate_;
    setup.RewriteErrorLogFile = rewriteLog_->isChecked();
    setup.ShowErrorLog = showLog_->isChecked();
    // A negative value from a choice box is not cast to the enum; the setup then keeps its earlier
    // mode, and the add type below likewise.
    if (modes_->value() >= 0) setup.ImportMode = static_cast<TQImportMode>(modes_->value());
    if (addTypes_->value() >= 0) setup.AddType = static_cast<TQImportAddType>(addTypes_->value());
    setup.KeyColumns = keys_->keyColumns();
}

// Only disables the controls; their contents stay and are still stored while logging is off.
void OptionsPage::enableLogOptions() {
    const bool on = errorLog_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{logFile_, logBrowse_, rewriteLog_, showLog_})
        w->setEnabled(on);
}

void OptionsPage::browseLog() {
    const QString chosen = chooseFile(this, {FileDialogRequest::Save, QStringLiteral("Файл журнала ошибок"),
                                             logFile_->text().trimmed(), QStringLiteral("Журналы (*.log)")});
    // An empty result leaves both the name and its template mark unchanged.
    if (chosen.isEmpty()) return;
    logFile_->setText(chosen);
    // A picked file counts as the user's own name, even if it equals the one the template gave.
    logFromTemplate_ = false;
}

}  // namespace kvarnis::import::wizard
