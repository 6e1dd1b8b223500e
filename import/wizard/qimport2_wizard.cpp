/*
 * Checks the component's settings, opens the modal wizard window and supplies its starting values.
 * Execute runs CheckSettings first and then hands the component itself to the window; Fields and
 * InitialSetup only read the settings and return copies.
 */
#include "import/wizard/qimport2_wizard.h"

#include "import/wizard/wizard_window.h"
#include "platform/dataset/dataset.h"

namespace kvarnis::import::wizard {

TQImport2Wizard::TQImport2Wizard() = default;

void TQImport2Wizard::CheckSettings() const {
    if (AllowedImports.empty()) throw EQImportError("Свойство AllowedImports не может быть пустым множеством.");
    if (!DataSet) throw EQImportError("Свойство DataSet не определено");
}

void TQImport2Wizard::Execute(QWidget* parent) {
    // Throws before the window is built, so a missing table or source kind opens nothing.
    CheckSettings();
    TQImport2WizardF window(*this, parent);
    window.exec();
}

std::vector<std::string> TQImport2Wizard::Fields() const {
    // An explicit list wins; without a table the empty list is returned, so the code below never
    // reads a null DataSet.
    if (!DestinationFields.empty() || !DataSet) return DestinationFields;
    std::vector<std::string> out;
    for (int i = 0; i < DataSet->Fields().Count(); ++i) out.push_back(DataSet->Fields()[i].FieldName());
    // A closed table has no field objects yet; its definitions name the same fields.
    if (out.empty())
        for (int i = 0; i < DataSet->FieldDefs().Count(); ++i) out.push_back(DataSet->FieldDefs()[i].Name());
    return out;
}

ImportSetup TQImport2Wizard::InitialSetup() const {
    ImportSetup s;
    // std::set is ordered, so this takes the lowest enum value. The fallback avoids dereferencing
    // begin() of an empty set when CheckSettings was not called first.
    s.ImportType = AllowedImports.empty() ? aiXLS : *AllowedImports.begin();
    s.FileName = FileName;
    s.GoToLastPage = GoToLastPage;
    s.AutoSaveTemplate = AutoSaveTemplate;
    s.Formats = Formats;
    s.FieldFormats = FieldFormats;
    s.CommitAfterDone = CommitAfterDone;
    s.CommitRecCount = CommitRecCount;
    s.ImportRecCount = ImportRecCount;
    s.CloseAfterImport = CloseAfterImport;
    s.ErrorLog = ErrorLog;
    s.ErrorLogFileName = ErrorLogFileName;
    s.RewriteErrorLogFile = RewriteErrorLogFile;
    s.ShowErrorLog = ShowErrorLog;
    s.ImportMode = ImportMode;
    s.AddType = AddType;
    s.KeyColumns = KeyColumns;
    return s;
}

}  // namespace kvarnis::import::wizard
