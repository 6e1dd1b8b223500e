/*
 * Lays out the page for the source file, its kind and the template options, and moves these values
 * between the widgets and an ImportSetup through load and store. Edits of the file box run through
 * fileTextChanged, which tells a mere edit from a different name. A new kind runs through
 * kindChanged, which may rewrite the name and so leads back into fileTextChanged.
 * setAllowedImports and load switch autoChangeExtension_ off while they pick a kind.
 * checkBeforeLeaving tests the result against the disk, the chosen kind and the destination table.
 */
#include "import/wizard/source_page.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <filesystem>

#include "import/wizard/wizard_controls.h"
#include "import/wizard/wizard_file_dialogs.h"
#include "platform/dataset/dataset.h"

namespace kvarnis::import::wizard {
namespace {

struct KindDeclaration {
    TAllowedImport kind;
    const char* caption;
    const char* extension;
    const char* filter;   // of the browse dialog, Qt form
};

// The row order decides which allowed kind setAllowedImports checks first, and row 0 is the
// fallback of declarationOf. kKindChoices below reads the captions by index, so the rows of both
// tables must stay in step.
constexpr std::array<KindDeclaration, 5> kKinds{{
    {aiXLS, "MS Excel", ".xls", "Файлы Microsoft Excel (*.xls)"},
    {aiDBF, "DBF", ".dbf", "Файлы DBF (*.dbf)"},
    {aiXML, "XML", ".xml", "Файлы XML (*.xml)"},
    {aiTXT, "Текстовый файл", ".txt", "Текстовые файлы (*.txt)"},
    {aiCSV, "CSV файл", ".csv", "Файлы CSV (*.csv)"},
}};

constexpr std::array<Choice, 5> kKindChoices{{
    {kKinds[0].caption, aiXLS},
    {kKinds[1].caption, aiDBF},
    {kKinds[2].caption, aiXML},
    {kKinds[3].caption, aiTXT},
    {kKinds[4].caption, aiCSV},
}};

// The extensions the wizard knows a source by.
constexpr std::array<const char*, 6> kKnownExtensions{".xls", ".dbf", ".db", ".xml", ".txt", ".csv"};

const KindDeclaration& declarationOf(TAllowedImport kind) {
    for (const KindDeclaration& d : kKinds)
        if (d.kind == kind) return d;
    return kKinds[0];
}

// "%s" of a message replaced by `argument`.
std::string withArgument(const char* message, const QString& argument) {
    return QString::fromUtf8(message).replace(QStringLiteral("%s"), argument).toStdString();
}

}  // namespace

QString extensionOf(TAllowedImport kind) { return QString::fromUtf8(declarationOf(kind).extension); }

SourcePage::SourcePage(QWidget* parent) : QWidget(parent) {
    named(this, QStringLiteral("Источник"));
    auto* layout = new QVBoxLayout(this);

    auto* fileBox = named(new QGroupBox(QStringLiteral("Файл-источник"), this), QStringLiteral("Файл-источник"));
    auto* fileRow = new QHBoxLayout(fileBox);
    file_ = lineEdit(QStringLiteral("Файл-источник"), fileBox);
    browse_ = button(QStringLiteral("..."), fileBox);
    named(browse_, QStringLiteral("Выбрать файл-источник"));
    fileRow->addWidget(file_);
    fileRow->addWidget(browse_);
    layout->addWidget(fileBox);

    kinds_ = new ChoiceBox(QStringLiteral("Импорт из"), kKindChoices, Qt::Vertical, this);
    layout->addWidget(kinds_);

    auto* templates = named(new QGroupBox(QStringLiteral(" Параметры шаблонов "), this),
                            QStringLiteral("Параметры шаблонов"));
    auto* grid = new QGridLayout(templates);
    grid->addWidget(label(QStringLiteral("Файл шаблона"), templates), 0, 0);
    template_ = lineEdit(QStringLiteral("Файл шаблона"), templates);
    grid->addWidget(template_, 0, 1);
    goToLastPage_ = checkBox(QStringLiteral("Перейти на последнюю страницу после загрузки шаблона"), templates);
    autoSave_ = checkBox(QStringLiteral("Автоматически сохранять шаблон при закрытии мастера"), templates);
    grid->addWidget(goToLastPage_, 1, 0, 1, 2);
    grid->addWidget(autoSave_, 2, 0, 1, 2);
    layout->addWidget(templates);
    layout->addStretch();

    connect(browse_, &QPushButton::clicked, this, &SourcePage::browse);
    connect(file_, &QLineEdit::textChanged, this, &SourcePage::fileTextChanged);
    connect(kinds_, &ChoiceBox::valueChanged, this, &SourcePage::kindChanged);
}

void SourcePage::setAllowedImports(const std::set<TAllowedImport>& allowed) {
    // Set once the first allowed kind is checked, so the later ones are only enabled.
    bool checked = false;
    for (const KindDeclaration& d : kKinds) {
        QRadioButton* radio = kinds_->buttonOf(d.kind);
        const bool on = allowed.contains(d.kind);
        radio->setEnabled(on);
        if (on && !checked) {
            const bool keep = autoChangeExtension_;
            autoChangeExtension_ = false;   // choosing the start kind leaves the given name alone
            radio->setChecked(true);
            autoChangeExtension_ = keep;
            checked = true;
        }
    }
}

void SourcePage::load(const ImportSetup& setup) {
    // A kind that setAllowedImports disabled is not selected and the present choice stays, so
    // setAllowedImports has to run before load.
    if (kinds_->buttonOf(setup.ImportType)->isEnabled()) {
        const bool keep = autoChangeExtension_;
        // With the flag on, the former file name could first be rewritten with the new kind's
        // extension and announced as another file, only to be replaced by setup.FileName below.
        autoChangeExtension_ = false;
        kinds_->setValue(setup.ImportType);
        autoChangeExtension_ = keep;
    }
    setFileName(QString::fromStdString(setup.FileName));
    goToLastPage_->setChecked(setup.GoToLastPage);
    autoSave_->setChecked(setup.AutoSaveTemplate);
}

// The template file name is not copied here or in load; it has its own getter and setter.
void SourcePage::store(ImportSetup& setup) const {
    setup.ImportType = kind();
    setup.FileName = fileName().toStdString();
    setup.GoToLastPage = goToLastPage();
    setup.AutoSaveTemplate = autoSaveTemplate();
}

QString SourcePage::fileName() const { return file_->text().trimmed(); }

void SourcePage::setFileName(const QString& name) { file_->setText(name); }

TAllowedImport SourcePage::kind() const {
    const int value = kinds_->value();
    // A negative value cannot be a kind, so it falls back to aiXLS.
    return value < 0 ? aiXLS : static_cast<TAllowedImport>(value);
}

QString SourcePage::templateFileName() const { return template_->text().trimmed(); }

void SourcePage::setTemplateFileName(const QString& name) { template_->setText(name); }

bool SourcePage::goToLastPage() const { return goToLastPage_->isChecked(); }

bool SourcePage::autoSaveTemplate() const { return autoSave_->isChecked(); }

void SourcePage::checkBeforeLeaving(const dataset::TDataSet* destination) const {
    const QString name = fileName();
    std::error_code ec;
    // The overload with ec returns false instead of throwing on a file-system error, so an
    // unreachable path, a directory and an empty name all end in the same message.
    if (!std::filesystem::is_regular_file(std::filesystem::path(name.toStdString()), ec))
        throw EQImportError(withArgument("Файл %s не существует", name));
    // Lowercased before comparing: Data.XLS gives .xls and passes for the spreadsheet kind, while
    // a name without a suffix gives an empty text and fails.
    const QString suffix = QFileInfo(name).suffix().toLower();
    const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    bool known = false;
    for (const char* e : kKnownExtensions) known = known || extension == QString::fromUtf8(e);
    const QString expected = extensionOf(kind());
    if (!known || extension != expected)
        throw EQImportError(withArgument("Неверный тип файла, должен быть \"%s\"", expected));
    if (!destination || !destination->Active())
        throw EQImportError("DataSet закрыт. Выполнение запрошеной операции невозможно.");
}

void SourcePage::browse() {
    const QString chosen =
        chooseFile(this, {FileDialogRequest::Open, plainCaption(QStringLiteral("Файл-источник")), fileName(),
                          QString::fromUtf8(declarationOf(kind()).filter)});
    if (!chosen.isEmpty()) setFileName(chosen);
}

void SourcePage::fileTextChanged() {
    emit fileNameEdited();
    const QString name = fileName();
    // fileName() is trimmed, so changing a.xls to A.XLS with a trailing space stops here, after
    // fileNameEdited alone.
    if (name.compare(currentFile_, Qt::CaseInsensitive) == 0) return;
    // Stored before the signal, so a handler that sets the same name again does not announce it
    // twice.
    currentFile_ = name;
    emit fileNameChanged();
}

void SourcePage::kindChanged(int kind) {
    if (!autoChangeExtension_) return;
    const QString name = fileName();
    if (name.isEmpty()) return;
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    // The extra 1 removes the dot: for list.txt, 8 - 3 - 1 leaves the 4 characters of list, and
    // choosing CSV gives list.csv. Only the last suffix goes, so a.b.txt becomes a.b.csv.
    const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    setFileName(stem + extensionOf(static_cast<TAllowedImport>(kind)));
}

}  // namespace kvarnis::import::wizard
