#include "registry/pages/register_import_wizards.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/os/code_page.h"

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

}  // namespace
}  // namespace kvarnis::registry
