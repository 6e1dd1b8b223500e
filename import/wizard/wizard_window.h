#pragma once
// TQImport2WizardF: the import wizard's window ("Мастер импорта данных"). Four
// pages -- the source, the spreadsheet's field ranges (SpreadsheetPage), the
// formats and the run options -- with "< &Назад", "&Далее >", "&Выполнить"
// and "&Отмена", and the template buttons. The window keeps its state in its
// pages and gathers it into an ImportSetup to run the import or save a
// template; a loaded template is spread over the pages the same way.
//
// Errors of the commands (leaving a page, the templates, the run) are shown
// with the standard error box and leave the window as it was.

#include <QDialog>
#include <string>
#include <vector>

#include "import/setup/import_setup.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace kvarnis::import::wizard {

class FormatsPage;
class OptionsPage;
class ProgressWindow;
class SourcePage;
class SpreadsheetPage;
class TQImport2Wizard;

class TQImport2WizardF : public QDialog {
    Q_OBJECT
  public:
    enum Page { kSourcePage, kSpreadsheetPage, kFormatsPage, kOptionsPage };
    static inline const QString kCaption = QStringLiteral("Мастер импорта данных");

    TQImport2WizardF(const TQImport2Wizard& wizard, QWidget* parent = nullptr);
    ~TQImport2WizardF() override;

    // The commands of the buttons.
    void goNext();
    void goBack();
    void execute();
    void loadTemplate();
    void saveTemplate();
    // Loads or saves the template `file` without the file dialog (errors thrown).
    void loadTemplateFrom(const QString& file);
    void saveTemplateTo(const QString& file) const;

    // Everything the pages hold now.
    ImportSetup setup() const;
    int currentPage() const;
    // Only while a run is in progress.
    ProgressWindow* progressWindow() const { return progress_; }

    SourcePage* sourcePage() const { return source_; }
    SpreadsheetPage* spreadsheetPage() const { return spreadsheet_; }
    FormatsPage* formatsPage() const { return formats_; }
    OptionsPage* optionsPage() const { return options_; }
    QLabel* stepLabel() const { return step_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* executeButton() const { return execute_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* loadTemplateButton() const { return load_; }
    QPushButton* saveTemplateButton() const { return save_; }
    QPushButton* helpButton() const { return help_; }

    // Closing asks "Завершить работу мастера?" (with ConfirmOnCancel), then
    // saves the template when the source page asks for it.
    void reject() override;

  private:
    void spreadSetup(const ImportSetup& setup);
    void showPage(int page);
    void updateButtons();
    void updateCaption();
    void fileChanged();
    bool mayClose();

    const TQImport2Wizard& wizard_;
    std::vector<std::string> fields_;
    QStackedWidget* pages_ = nullptr;
    SourcePage* source_ = nullptr;
    SpreadsheetPage* spreadsheet_ = nullptr;
    FormatsPage* formats_ = nullptr;
    OptionsPage* options_ = nullptr;
    QLabel* step_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* load_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* execute_ = nullptr;
    QPushButton* cancel_ = nullptr;
    ProgressWindow* progress_ = nullptr;
    bool previewStale_ = true;
    bool running_ = false;
};

}  // namespace kvarnis::import::wizard
