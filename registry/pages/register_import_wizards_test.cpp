#include "registry/pages/register_import_wizards.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/sessions/database_component.h"
#include "platform/os/code_page.h"
#include "registry/pages/page_test_fixture.h"

namespace kvarnis::registry {
namespace {

using import::wizard::TQImport2Wizard;

TEST(RegisterImportWizardsTest, WizardsCarryTheRegistersSettings) {
    RegisterImportWizards wizards({});
    for (int number = 1; number <= 8; ++number) {
        const TQImport2Wizard& w = wizards.wizard(number);
        SCOPED_TRACE(number);
        EXPECT_EQ(w.AllowedImports, std::set<import::TAllowedImport>{import::aiXLS});
        EXPECT_EQ(w.ImportMode, import::qimInsertNew);
        EXPECT_EQ(w.AddType, import::qatInsert);
        EXPECT_EQ(w.ErrorLogFileName, "error.log");
        EXPECT_FALSE(w.ShowHelpButton);
        EXPECT_TRUE(w.ShowSaveLoadButtons);
        EXPECT_EQ(w.Formats.BooleanTrue, std::vector<std::string>{"True"});
        EXPECT_EQ(w.Formats.NullValues, std::vector<std::string>{"Null"});
        EXPECT_EQ(w.CommitRecCount, number <= 2 ? 10000 : 100);
        EXPECT_EQ(w.CloseAfterImport, number <= 2);
        EXPECT_FALSE(w.DestinationFields.empty());
    }
}

// The fields offered are those the register page exposes, ANSI as the engine
// takes them: the staff register's surname is among them, its education
// field (kept in the file, exposed on no page) is not.
TEST(RegisterImportWizardsTest, FieldsAreTheExposedOnesInAnsi) {
    RegisterImportWizards wizards({});
    const auto& fields = wizards.wizard(7).DestinationFields;
    EXPECT_NE(std::find(fields.begin(), fields.end(), os::utf8ToAnsi("Фамилия")), fields.end());
    EXPECT_EQ(std::find(fields.begin(), fields.end(), os::utf8ToAnsi("Образование")), fields.end());
    EXPECT_THROW(wizards.wizard(9), std::out_of_range);
}

class ImportTransactionsTest : public testing::PageTest {};

// Rows posted between the start and a commit point, and after it up to the
// end, are all in the file once the run ends; the end leaves no transaction
// open, so nothing the user edits next waits in one.
TEST_F(ImportTransactionsTest, RowsOfARunAreCommittedAtTheCommitPointsAndTheEnd) {
    openCopy();
    ASSERT_TRUE(connected());
    engine::TABSDatabase& database = workspace->subdivisionDatabase();
    dataset::TDataSet* staff = workspace->tableObject("ABSTable8");
    ASSERT_NE(staff, nullptr);
    const int before = staff->RecordCount();

    TQImport2Wizard wizard;
    bindImportTransactions(wizard, database);
    auto post = [&](const char* surname) {
        staff->Append();
        staff->FieldByName(os::utf8ToAnsi("Фамилия")).SetAsString(os::utf8ToAnsi(surname));
        staff->Post();
    };
    wizard.OnBeforeImport();
    EXPECT_TRUE(database.InTransaction());
    post("Иванов");
    post("Петров");
    wizard.OnNeedCommit();
    EXPECT_TRUE(database.InTransaction());
    post("Сидоров");
    wizard.OnAfterImport();
    EXPECT_FALSE(database.InTransaction());

    // Reopened from the file: the three rows are there.
    workspace.reset();
    workspace = std::make_unique<Workspace>(folder);
    workspace->openStartDatabase();
    openCopy();
    ASSERT_TRUE(connected());
    EXPECT_EQ(workspace->tableObject("ABSTable8")->RecordCount(), before + 3);
}

}  // namespace
}  // namespace kvarnis::registry
