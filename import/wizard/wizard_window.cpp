/*
 * Runs the import wizard's dialog, in which four pages hold the whole state and the window decides
 * which page shows and which commands are enabled. A setup is spread over the pages at
 * construction and after a template load, and gathered back from them when a run starts or a
 * template is saved. A changed source file clears the mapping and marks the preview stale, so the
 * workbook is read again before the spreadsheet page is entered from the source page. During a run
 * one flag disables the navigation and refuses closing, and it has to be dropped before the window
 * can close itself.
 */
#include "import/wizard/wizard_window.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <array>
#include <filesystem>
#include <memory>

#include "import/setup/import_template.h"
#include "import/wizard/formats_page.h"
#include "import/wizard/import_run.h"
#include "import/wizard/options_page.h"
#include "import/wizard/progress_window.h"
#include "import/wizard/qimport2_wizard.h"
#include "import/wizard/source_page.h"
#include "import/wizard/spreadsheet/spreadsheet_page.h"
#include "import/wizard/wizard_controls.h"
#include "import/wizard/wizard_file_dialogs.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::import::wizard {
namespace {

const QString kTemplateFilter = QStringLiteral("Шаблоны импорта (*.imp)");

// The step label of the pages after the source page ("Шаг %d из %d").
QString stepText(int page) {
    // The page index doubles as the step number because the source page is index 0: kFormatsPage
    // is 2 and gives "Шаг 2 из 3".
    if (page == TQImport2WizardF::kSourcePage) return {};
    return QStringLiteral("Шаг %1 из %2").arg(page).arg(3);
}

// Runs a command of the window; its failure is shown, the window stays as it was.
template <class F>
bool guarded(QWidget* window, F&& command) {
    // The result tells the caller whether the command ran to its end. Nothing is rolled back here,
    // so a command has to do its throwing work before it changes the window.
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        widgets::showError(window, e);
        return false;
    }
}

}  // namespace

// The component is kept by reference and must outlive the window; its handlers and flags are read
// again at run and closing time, while the field list is copied once.
TQImport2WizardF::TQImport2WizardF(const TQImport2Wizard& wizard, QWidget* parent)
    : QDialog(parent), wizard_(wizard), fields_(wizard.Fields()) {
    named(this, kCaption);
    auto* layout = new QVBoxLayout(this);
    step_ = named(new QLabel(this), QStringLiteral("Шаг"));
    layout->addWidget(step_);

    pages_ = named(new QStackedWidget(this), QStringLiteral("Страницы мастера"));
    source_ = new SourcePage(pages_);
    spreadsheet_ = new SpreadsheetPage(pages_);
    formats_ = new FormatsPage(pages_);
    options_ = new OptionsPage(pages_);
    // The order must match enum Page, because the stack's index is used directly as the page
    // number.
    for (QWidget* page : std::initializer_list<QWidget*>{source_, spreadsheet_, formats_, options_})
        pages_->addWidget(page);
    layout->addWidget(pages_, 1);

    auto* buttons = new QHBoxLayout;
    help_ = button(QStringLiteral("&Помощь"), this);
    load_ = button(QStringLiteral("Загрузить шаблон..."), this);
    save_ = button(QStringLiteral("Сохранить шаблон..."), this);
    back_ = button(QStringLiteral("< &Назад"), this);
    next_ = button(QStringLiteral("&Далее >"), this);
    execute_ = button(QStringLiteral("&Выполнить"), this);
    cancel_ = button(QStringLiteral("&Отмена"), this);
    for (QPushButton* b : {help_, load_, save_}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {back_, next_, execute_, cancel_}) {
        // QDialog makes its push buttons auto-default, so without this Enter in an edit field
        // could press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    help_->setVisible(wizard.ShowHelpButton);
    load_->setVisible(wizard.ShowSaveLoadButtons);
    save_->setVisible(wizard.ShowSaveLoadButtons);

    // Held off until the initial setup is spread, so that choosing the kind during setup cannot
    // rewrite the extension of the component's file name.
    source_->setAutoChangeExtension(false);
    source_->setAllowedImports(wizard.AllowedImports);
    spreadsheet_->setFields(fields_);
    spreadsheet_->setViewerRows(wizard.ExcelViewerRows);
    spreadsheet_->setMaxColumnWidth(wizard.ExcelMaxColWidth);
    formats_->setFields(fields_);
    options_->setFields(fields_);

    // A changed name drops the mapping and preview, whereas an edit signal merely refreshes the
    // title and buttons. Both are connected before the initial setup is spread.
    connect(source_, &SourcePage::fileNameChanged, this, &TQImport2WizardF::fileChanged);
    connect(source_, &SourcePage::fileNameEdited, this, [this] {
        updateCaption();
        updateButtons();
    });
    connect(spreadsheet_, &SpreadsheetPage::mappingChanged, this, &TQImport2WizardF::updateButtons);
    connect(back_, &QPushButton::clicked, this, &TQImport2WizardF::goBack);
    connect(next_, &QPushButton::clicked, this, &TQImport2WizardF::goNext);
    connect(execute_, &QPushButton::clicked, this, &TQImport2WizardF::execute);
    connect(cancel_, &QPushButton::clicked, this, &TQImport2WizardF::reject);
    connect(load_, &QPushButton::clicked, this, &TQImport2WizardF::loadTemplate);
    connect(save_, &QPushButton::clicked, this, &TQImport2WizardF::saveTemplate);

    spreadSetup(wizard.InitialSetup());
    source_->setAutoChangeExtension(wizard.AutoChangeExtension);
    source_->setTemplateFileName(QString::fromStdString(wizard.TemplateFileName));
    // Comes before the automatic template load, which may move on to the options page; in the
    // other order that jump would be undone.
    showPage(kSourcePage);
    if (wizard.AutoLoadTemplate) {
        // Raised before the file is read, and outside the guard: an exception from the handler
        // leaves the constructor, while a failed load is shown and the window still opens.
        if (wizard.OnLoadTemplate) wizard.OnLoadTemplate(wizard.TemplateFileName);
        guarded(this, [&] { loadTemplateFrom(QString::fromStdString(wizard.TemplateFileName)); });
    }
    updateCaption();
}

TQImport2WizardF::~TQImport2WizardF() = default;

ImportSetup TQImport2WizardF::setup() const {
    ImportSetup s;
    source_->store(s);
    // Fields without a range are left out, so the run and the template see mapped fields alone.
    for (auto& [field, ranges] : spreadsheet_->map())
        if (!ranges.empty()) s.Map.emplace_back(field, ranges);
    s.SkipCols = spreadsheet_->skipCols();
    s.SkipRows = spreadsheet_->skipRows();
    formats_->store(s);
    options_->store(s);
    return s;
}

int TQImport2WizardF::currentPage() const { return pages_->currentIndex(); }

void TQImport2WizardF::spreadSetup(const ImportSetup& s) {
    // The file first: a new file name drops the former ranges and skips.
    source_->load(s);
    spreadsheet_->setFormats(s.Formats);
    spreadsheet_->setSkipCounts(s.SkipCols, s.SkipRows);
    spreadsheet_->setMap(s.Map);
    formats_->load(s);
    options_->load(s);
    updateCaption();
    updateButtons();
}

void TQImport2WizardF::goNext() {
    const int page = currentPage();
    // The method is public, so it checks the button's state itself; a direct call cannot skip the
    // conditions set in updateButtons().
    if (page == kOptionsPage || !next_->isEnabled()) return;
    if (page == kSourcePage) {
        const bool ready = guarded(this, [&] {
            source_->checkBeforeLeaving(wizard_.DataSet);
            // The other source kinds have no pages in this program.
            if (source_->kind() != aiXLS) throw EQImportError("Импорт из этого источника не поддерживается");
            // Going back and forward with the same file keeps the loaded workbook. The flag falls
            // after the load has returned, so a failed load is tried again on the next click.
            if (previewStale_) {
                spreadsheet_->setFormats(setup().Formats);
                spreadsheet_->loadWorkbook(source_->fileName().toStdString());
                previewStale_ = false;
            }
        });
        if (!ready) return;
    }
    showPage(page + 1);
}

void TQImport2WizardF::goBack() {
    const int page = currentPage();
    if (page == kSourcePage) return;
    showPage(page - 1);
}

void TQImport2WizardF::showPage(int page) {
    // The page is switched first because updateButtons() reads the current page from the stack.
    pages_->setCurrentIndex(page);
    step_->setText(stepText(page));
    step_->setVisible(page != kSourcePage);
    if (page == kSpreadsheetPage) spreadsheet_->enterPage();
    updateButtons();
}

// Must be called after any change of page, file name, mapping or run state. The source page needs
// a file name for Next, the spreadsheet page needs a mapped cell for both Next and Execute, and
// the options page has no Next.
void TQImport2WizardF::updateButtons() {
    const int page = currentPage();
    const bool mapped = page == kSpreadsheetPage && spreadsheet_->hasMappedCell();
    bool next = false;
    switch (page) {
    case kSourcePage: next = !source_->fileName().isEmpty(); break;
    case kSpreadsheetPage: next = mapped; break;
    case kFormatsPage: next = true; break;
    default: break;
    }
    const bool execute = page == kFormatsPage || page == kOptionsPage || mapped;
    next_->setEnabled(!running_ && next);
    back_->setEnabled(!running_ && page != kSourcePage);
    execute_->setEnabled(!running_ && execute);
    for (QPushButton* b : {cancel_, load_, save_}) b->setEnabled(!running_);
    pages_->setEnabled(!running_);
}

void TQImport2WizardF::updateCaption() {
    // The title shows the name without its folder: "/data/book.xls" ends in "Импорт из book.xls".
    const QString file = source_->fileName();
    if (file.isEmpty()) setWindowTitle(kCaption);
    else setWindowTitle(kCaption + QStringLiteral(" - Импорт из ") + QFileInfo(file).fileName());
}

void TQImport2WizardF::fileChanged() {
    // Ranges and skip counts refer to cells of the former workbook and mean nothing in the new
    // one. The new file is not read here; the stale flag leaves that to goNext() or
    // loadTemplateFrom().
    spreadsheet_->clearAllRanges();
    spreadsheet_->setSkipCounts(0, 0);
    spreadsheet_->clearWorkbook();
    previewStale_ = true;
    updateCaption();
    updateButtons();
}

void TQImport2WizardF::execute() {
    if (running_ || !execute_->isEnabled()) return;
    // The run works on this snapshot, and the decision to close afterwards comes from it too, not
    // from the component.
    const ImportSetup s = setup();
    running_ = true;
    updateButtons();
    std::unique_ptr<ProgressWindow> progress;
    if (wizard_.ShowProgress) {
        progress = std::make_unique<ProgressWindow>(this);
        progress_ = progress.get();
        progress->show();
    }
    runImport(wizard_, s, progress.get(), this);
    // Keeps the final counts on screen until the user dismisses them. The visibility test matters:
    // if the window were already closed, its signal would have passed and the loop would never
    // quit.
    if (progress && !s.CloseAfterImport && progress->isVisible()) {
        QEventLoop wait;
        connect(progress.get(), &ProgressWindow::closed, &wait, &QEventLoop::quit);
        wait.exec();
    }
    progress_ = nullptr;
    progress.reset();
    // Must precede close(): QDialog's close event calls reject(), and mayClose() refuses while
    // this flag is set.
    running_ = false;
    updateButtons();
    if (s.CloseAfterImport) close();
}

void TQImport2WizardF::loadTemplate() {
    const QString file =
        chooseFile(this, {FileDialogRequest::Open, QStringLiteral("Загрузить шаблон"), source_->templateFileName(),
                          kTemplateFilter});
    // An empty name means that no file was chosen, which is not an error.
    if (file.isEmpty()) return;
    guarded(this, [&] { loadTemplateFrom(file); });
}

void TQImport2WizardF::saveTemplate() {
    QString file = chooseFile(this, {FileDialogRequest::Save, QStringLiteral("Сохранить шаблон"),
                                     source_->templateFileName(), kTemplateFilter});
    if (file.isEmpty()) return;
    // Added when there is no extension at all: "saved" becomes "saved.imp", while "saved.txt"
    // stays as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".imp");
    guarded(this, [&] { saveTemplateTo(file); });
}

void TQImport2WizardF::loadTemplateFrom(const QString& file) {
    // The template is read over the current state into a local copy, so a load that throws leaves
    // the pages untouched.
    ImportSetup s = setup();
    const TemplateLoadGuards guards{wizard_.GoToLastPage,     wizard_.AutoSaveTemplate,    wizard_.CommitAfterDone,
                                    wizard_.CloseAfterImport, wizard_.RewriteErrorLogFile, wizard_.ShowErrorLog};
    loadImportTemplate(std::filesystem::path(file.toStdString()), s, fields_, guards);
    spreadSetup(s);
    // Read after the spread, so the value that came with the template counts.
    if (!source_->goToLastPage()) return;
    // Whether a range holds a cell is known once the workbook is read.
    std::error_code ec;
    // The error_code form reports a missing or unreachable file as false instead of throwing; the
    // template then stays loaded without a preview.
    if (previewStale_ && std::filesystem::is_regular_file(source_->fileName().toStdString(), ec)) {
        spreadsheet_->loadWorkbook(source_->fileName().toStdString());
        previewStale_ = false;
    }
    if (spreadsheet_->hasMappedCell()) showPage(kOptionsPage);
}

void TQImport2WizardF::saveTemplateTo(const QString& file) const {
    saveImportTemplate(setup(), fields_, std::filesystem::path(file.toStdString()));
}

bool TQImport2WizardF::mayClose() {
    // The order matters: a run blocks closing without a question, and the template is written
    // after the user has agreed. A failed save is shown but does not keep the window open.
    if (running_) return false;
    if (wizard_.ConfirmOnCancel) {
        const auto answer = widgets::showMessage(this, {QStringLiteral("Вопрос"), QStringLiteral("Завершить работу мастера?"),
                                                        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                                        QMessageBox::No});
        if (answer != QMessageBox::Yes) return false;
    }
    const QString templateFile = source_->templateFileName();
    if (source_->autoSaveTemplate() && !templateFile.isEmpty())
        guarded(this, [&] { saveTemplateTo(templateFile); });
    return true;
}

// Cancel, Esc and the title bar's close button all arrive here, because QDialog routes its close
// event through reject().
void TQImport2WizardF::reject() {
    if (mayClose()) QDialog::reject();
}

}  // namespace kvarnis::import::wizard
