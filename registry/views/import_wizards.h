#pragma once
// The eight import wizards of the main window as declared data: the register
// table each is bound to and the settings in which they differ. What they
// share (spreadsheets only, insert new records at the cursor, the log file
// "error.log", no help button, template buttons shown, "True", "False" and
// "Null" as the value texts) is a property of every declaration too, so the
// window that builds the wizards reads one place. Qt-free.

#include <span>
#include <string_view>

namespace kvarnis::views {

struct ImportWizardDeclaration {
    int number = 0;                     // 1..8
    std::string_view table = {};        // the register table: "UCHET" ...
    std::string_view tableObject = {};  // its table object on the main window: "ABSTable2" ...
    int commitRecCount = 100;           // rows between commits
    bool closeAfterImport = false;
    bool autoSaveTemplate = false;      // with no template file name: nothing is saved
    int csvViewerRows = 20;
    // Shared by all eight.
    std::string_view errorLogFileName = "error.log";
    std::string_view booleanTrue = "True", booleanFalse = "False", nullValue = "Null";
};

// Wizards 1..8 in number order.
std::span<const ImportWizardDeclaration> importWizards();
// Wizard 1..8, or nullptr.
const ImportWizardDeclaration* importWizard(int number);

}  // namespace kvarnis::views
