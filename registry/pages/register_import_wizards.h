#pragma once
// The eight import wizards of the registers page, one per register table,
// built from their declarations: spreadsheets only, new records inserted at
// the cursor, the log "error.log", template buttons shown, "True", "False"
// and "Null" as the value texts, and what wizards 1 and 2 do differently.
// Each is bound to its register's table object and offers the fields the
// register page exposes; its rows go in inside transactions of the table's
// database (bindImportTransactions).

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "import/wizard/qimport2_wizard.h"

class QWidget;

namespace kvarnis::dataset {
class TDataSet;
}
namespace kvarnis::engine {
class TABSDatabase;
}

namespace kvarnis::registry {

// The rows of an import go in inside transactions of `database`: one starts
// before the first row, each commit point commits it and starts the next, and
// the end commits what is left. One commit per row would make a large
// workbook take several times longer; whatever a run has posted when it ends
// (finished, stopped or failed) is kept, as rows posted one by one would be.
void bindImportTransactions(import::wizard::TQImport2Wizard& wizard, engine::TABSDatabase& database);

class RegisterImportWizards {
  public:
    using TableObjectLookup = std::function<dataset::TDataSet*(std::string_view name)>;
    explicit RegisterImportWizards(TableObjectLookup tableObject);
    ~RegisterImportWizards();

    // Wizard 1..8 (not a tab number: tabs 5 and 6 run wizards 6 and 5).
    import::wizard::TQImport2Wizard& wizard(int number);
    // Runs the wizard of register tab 1..8 over its table object, modally.
    void runForTab(int tab, QWidget* parent);

  private:
    TableObjectLookup tableObject_;
    std::array<std::unique_ptr<import::wizard::TQImport2Wizard>, 8> wizards_;
};

}  // namespace kvarnis::registry
