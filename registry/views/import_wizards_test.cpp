#include "registry/views/import_wizards.h"

#include <gtest/gtest.h>

#include "registry/views/register_tabs.h"

namespace kvarnis::views {
namespace {

// Every tab runs a wizard bound to the tab's own table object: an import
// started on a tab never writes into another register (tabs 5 and 6 run each
// other's numbers, which is where a swap would hide).
TEST(ImportWizardsTest, EachTabImportsIntoItsOwnTable) {
    for (const auto& tab : registerTabs()) {
        const ImportWizardDeclaration* wizard = importWizard(tab.importWizard);
        ASSERT_NE(wizard, nullptr) << tab.number;
        EXPECT_EQ(wizard->table, tab.table) << tab.number;
        EXPECT_EQ(wizard->tableObject, tab.tableObject) << tab.number;
    }
    EXPECT_EQ(importWizards().size(), registerTabs().size());
}

TEST(ImportWizardsTest, OnlyTheHeatMeterWizardsCommitInLargeStepsAndClose) {
    for (const auto& wizard : importWizards()) {
        const bool heatMeters = wizard.number <= 2;
        EXPECT_EQ(wizard.commitRecCount, heatMeters ? 10000 : 100) << wizard.number;
        EXPECT_EQ(wizard.closeAfterImport, heatMeters) << wizard.number;
        EXPECT_EQ(wizard.autoSaveTemplate, heatMeters) << wizard.number;
        EXPECT_EQ(wizard.csvViewerRows, heatMeters ? 200 : 20) << wizard.number;
    }
}

}  // namespace
}  // namespace kvarnis::views
