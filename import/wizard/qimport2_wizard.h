#pragma once
// TQImport2Wizard: the import wizard component a register page keeps for its
// table. Its settings say what the wizard window starts with (source, formats,
// run options, templates, viewers); Execute checks them and shows the window
// TQImport2WizardF modally. The window copies these settings into its own
// ImportSetup and never writes them back, so every Execute starts afresh.
//
// Events: those of the import engine, forwarded after the progress window saw
// them, and OnLoadTemplate before an automatic template load.
//
// Texts: field names, KeyColumns, DestinationFields, Formats and FieldFormats
// are ANSI as the engine takes them; file names are file-system paths.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "import/engine/qimport.h"
#include "import/setup/import_setup.h"

class QWidget;

namespace kvarnis::import::wizard {

class TQImport2Wizard {
  public:
    TQImport2Wizard();

    // --- Source ------------------------------------------------------------------
    std::set<TAllowedImport> AllowedImports{aiXLS, aiDBF, aiXML, aiTXT, aiCSV};
    dataset::TDataSet* DataSet = nullptr;
    // The fields offered for mapping (ANSI); empty = every field of DataSet in order.
    std::vector<std::string> DestinationFields;
    std::string FileName;
    bool AutoChangeExtension = true;

    // --- Formats -----------------------------------------------------------------
    TQImportFormats Formats;
    std::vector<TQImportFieldFormat> FieldFormats;

    // --- Run options ---------------------------------------------------------------
    TQImportMode ImportMode = qimInsertAll;
    TQImportAddType AddType = qatAppend;
    std::vector<std::string> KeyColumns;
    int ImportRecCount = 0;   // 0 = all records
    int CommitRecCount = 100;
    bool CommitAfterDone = true;
    bool ErrorLog = false;
    std::string ErrorLogFileName = "error.log";
    bool RewriteErrorLogFile = true;
    bool ShowErrorLog = false;

    // --- Window ----------------------------------------------------------------------
    bool ShowProgress = true;
    bool ShowHelpButton = true;
    bool CloseAfterImport = false;
    bool ConfirmOnCancel = true;
    bool ShowSaveLoadButtons = false;
    std::string TemplateFileName;
    bool AutoLoadTemplate = false;
    bool AutoSaveTemplate = false;
    bool GoToLastPage = false;
    int ExcelViewerRows = 256;
    int ExcelMaxColWidth = 130;   // pixels
    int TextViewerRows = 20;      // text sources only
    int CSVViewerRows = 20;       // text sources only

    // --- Events ------------------------------------------------------------------------
    std::function<void()> OnBeforeImport, OnAfterImport, OnImportRecord, OnNeedCommit;
    std::function<void(const std::string& line)> OnImportError, OnImportErrorAdv;
    std::function<void(bool& continueImport)> OnImportCancel;
    std::function<void(TQImportRow& row, bool& accept)> OnBeforePost;
    std::function<void(const std::vector<std::string>& keyColumns, TQImportRow& row, std::string& keyFields,
                       std::vector<dataset::TFieldValue>& keyValues)>
        OnDestinationLocate;
    // Raised with TemplateFileName before the window loads it (AutoLoadTemplate).
    std::function<void(const std::string& templateFileName)> OnLoadTemplate;

    // Checks the settings and shows the wizard window modally over `parent`.
    // Throws EQImportError: "Свойство AllowedImports не может быть пустым
    // множеством." with no source kind, "Свойство DataSet не определено"
    // without a destination table.
    void Execute(QWidget* parent);

    // Checks of Execute without the window.
    void CheckSettings() const;
    // The fields the window offers: DestinationFields, or every field of DataSet.
    std::vector<std::string> Fields() const;
    // The window's starting setup: these settings, source kind the first allowed.
    ImportSetup InitialSetup() const;
};

}  // namespace kvarnis::import::wizard
