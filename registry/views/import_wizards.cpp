/*
 * Keeps the import wizards in one constant table and hands it out whole or by wizard number. Rows
 * 3 to 8 name only number, table and object; the remaining settings come from the defaults in the
 * struct, so changing a default there changes these six.
 */
#include "registry/views/import_wizards.h"

namespace kvarnis::views {
namespace {

// Wizards 1 and 2 (the two heat-meter registers, the largest ones) commit
// every 10 000 rows and close when the import is done.
constexpr ImportWizardDeclaration kWizards[] = {
    {.number = 1, .table = "UCHET", .tableObject = "ABSTable2", .commitRecCount = 10000,
     .closeAfterImport = true, .autoSaveTemplate = true, .csvViewerRows = 200},
    {.number = 2, .table = "UCHET1", .tableObject = "ABSTable3", .commitRecCount = 10000,
     .closeAfterImport = true, .autoSaveTemplate = true, .csvViewerRows = 200},
    {.number = 3, .table = "UCHET2", .tableObject = "ABSTable4"},
    {.number = 4, .table = "UCHET3", .tableObject = "ABSTable5"},
    {.number = 5, .table = "UCHET4", .tableObject = "ABSTable6"},
    {.number = 6, .table = "ZZU", .tableObject = "ABSTable7"},
    {.number = 7, .table = "Personal", .tableObject = "ABSTable8"},
    {.number = 8, .table = "ASUTP", .tableObject = "ABSTable9"},
};

}  // namespace

// The span views a constant with static lifetime, so callers may keep it.
std::span<const ImportWizardDeclaration> importWizards() { return kWizards; }

// Searches by the number field, not by position: 6 finds ZZU, while 0 or 9 runs through to
// nullptr.
const ImportWizardDeclaration* importWizard(int number) {
    for (const auto& wizard : kWizards)
        if (wizard.number == number) return &wizard;
    return nullptr;
}

}  // namespace kvarnis::views
