// The opening sequences of a subdivision: the order of the opens against the
// fixed lists, where a failure stops them, and the file name rule.

#include "registry/workspace/workspace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/sessions/database_component.h"
#include "platform/os/code_page.h"
#include "registry/schema/demo_rows.h"
#include "registry/views/table_objects.h"
#include "tools/datagen/program_databases.h"

using namespace kvarnis;
namespace fs = std::filesystem;

namespace {

std::string utf8(std::string_view ansi) { return os::ansiToUtf8(ansi); }

// The delivered databases, written once for every test here.
class WorkspaceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() /
                 ("kvarnis_workspace_test_" +
                  std::to_string(::getpid()));  // tests run in parallel processes
        fs::remove_all(folder);
        datagen::writeProgramDatabases(folder);
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    void SetUp() override {
        workspace = std::make_unique<registry::Workspace>(folder);
        workspace->openStartDatabase();
        workspace->onOpening = [this](dataset::TDataSet& table) {
            auto& t = dynamic_cast<engine::TABSTable&>(table);
            opened.push_back(table.Name() + ":" + utf8(t.TableName()));
        };
    }
    void TearDown() override {
        frameTables.clear();
        workspace.reset();
    }

    // Table objects standing for a frame's, on the subdivision database.
    std::vector<dataset::TDataSet*> makeFrame(const std::string& prefix,
                                              std::span<const std::string_view> tables) {
        std::vector<dataset::TDataSet*> result;
        int n = 1;
        for (std::string_view name : tables) {
            auto t = std::make_unique<engine::TABSTable>(prefix + "ABSTable" + std::to_string(n++));
            t->SetSessionName("s2");
            t->SetDatabaseName("DataWork");
            t->SetTableName(os::utf8ToAnsi(name));
            result.push_back(t.get());
            frameTables.push_back(std::move(t));
        }
        return result;
    }

    static std::vector<std::string> mainList() {
        std::vector<std::string> names;
        for (const auto& declaration : views::mainWindowTableObjects())
            names.push_back(std::string(declaration.name) + ":" + std::string(declaration.table));
        return names;
    }
    static std::vector<std::string> frameList(const std::string& prefix,
                                              std::span<const std::string_view> tables) {
        std::vector<std::string> names;
        int n = 1;
        for (std::string_view t : tables)
            names.push_back(prefix + "ABSTable" + std::to_string(n++) + ":" + std::string(t));
        return names;
    }
    static std::string demo() { return std::string(schema::demoSubdivision().name); }

    static inline fs::path folder;
    std::unique_ptr<registry::Workspace> workspace;
    std::vector<std::unique_ptr<engine::TABSTable>> frameTables;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(WorkspaceTest, ChangeSequenceOpensTheMainWindowTablesInOrderAndStopsAtAMissingFrame) {
    EXPECT_THROW(workspace->changeSequence(demo()), std::exception);
    EXPECT_EQ(opened, mainList());
    EXPECT_TRUE(workspace->subdivisionConnected());
    EXPECT_TRUE(workspace->registerTableActive());
    for (const auto& table : workspace->subdivisionTables())
        EXPECT_TRUE(table->Active()) << table->Name();
}

TEST_F(WorkspaceTest, ClickSequenceOpensPredTheThreeListsAndTheInstrumentTablesTwice) {
    workspace->setDictionaryFrameTables(makeFrame("B.", views::dictionaryFrameTables()));
    workspace->setInstrumentFrame(makeFrame("T.", views::instrumentFrameTables()));
    workspace->clickSequence(demo());

    std::vector<std::string> expected{"ABSTable1:Pred"};
    for (auto& s : mainList()) expected.push_back(s);
    for (auto& s : frameList("B.", views::dictionaryFrameTables())) expected.push_back(s);
    const auto instruments = frameList("T.", views::instrumentFrameTables());
    expected.push_back(instruments[0]);
    expected.push_back(instruments[1]);
    for (auto& s : instruments) expected.push_back(s);
    EXPECT_EQ(opened, expected);
}

TEST_F(WorkspaceTest, OpenAllTablesFiltersTheFirstDictionaryOnceOpen) {
    workspace->setDictionaryFrameTables(makeFrame("B.", views::dictionaryFrameTables()));
    EXPECT_THROW(workspace->changeSequence(demo()), std::exception);  // no instrument frame
    opened.clear();
    EXPECT_THROW(workspace->openAllTables(), std::exception);  // stops there again
    std::vector<std::string> expected = mainList();
    for (auto& s : frameList("B.", views::dictionaryFrameTables())) expected.push_back(s);
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(frameTables[0]->Filtered());
    EXPECT_FALSE(frameTables[1]->Filtered());
}

TEST_F(WorkspaceTest, AMissingTableStopsTheSequenceThereAndLaterTablesStayClosed) {
    // A subdivision whose file lacks TipZZU (ABSTable33).
    const fs::path damaged = folder / "DataWork" / "Без ТипЗЗУ";
    fs::copy_file(datagen::templateDatabasePath(folder), damaged,
                  fs::copy_options::overwrite_existing);
    {
        engine::TABSDatabase db(nullptr, "cut");
        db.SetDatabaseName("cut");
        db.SetDatabaseFileName(os::utf8ToAnsi(damaged.string()));
        engine::TABSTable t("cutter");
        t.SetDatabaseName("cut");
        t.SetTableName(os::utf8ToAnsi("TipZZU"));
        t.DeleteTable();
        db.Close();
    }
    EXPECT_THROW(workspace->changeSequence("Без ТипЗЗУ"), std::exception);
    const auto& tables = workspace->subdivisionTables();
    ASSERT_EQ(opened.back(), "ABSTable33:TipZZU");
    for (std::size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(tables[i]->Active(), i + 2 < 33u) << tables[i]->Name();
    fs::remove(damaged);
}

TEST_F(WorkspaceTest, AnotherSubdivisionClosesTheFirstOnesTablesAndAMissingFileLeavesAllClosed) {
    EXPECT_THROW(workspace->changeSequence(demo()), std::exception);
    ASSERT_TRUE(workspace->registerTableActive());
    opened.clear();
    EXPECT_THROW(workspace->changeSequence("Нет такого цеха"), std::exception);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(workspace->subdivisionConnected());
    for (const auto& table : workspace->subdivisionTables()) EXPECT_FALSE(table->Active());
}

TEST_F(WorkspaceTest, ChoosingTheSameSubdivisionAgainKeepsItOpen) {
    EXPECT_THROW(workspace->changeSequence(demo()), std::exception);
    auto& uchet = *workspace->subdivisionTables().front();
    uchet.Last();
    const int at = uchet.RecNo();
    EXPECT_THROW(workspace->changeSequence(demo()), std::exception);
    EXPECT_TRUE(workspace->subdivisionConnected());
    EXPECT_EQ(uchet.RecNo(), at);  // not reopened
}

TEST_F(WorkspaceTest, NamesThatWouldLeaveTheWorkFolderAreRefusedBeforeAnyOpen) {
    for (const char* name : {"", "..", ".", "../Data/Start", "/etc/passwd", "a/b", "Цех\\1"}) {
        opened.clear();
        EXPECT_THROW(workspace->subdivisionFile(name), std::invalid_argument) << name;
        EXPECT_THROW(workspace->changeSequence(name), std::exception) << name;
        EXPECT_TRUE(opened.empty()) << name;
        EXPECT_FALSE(workspace->subdivisionConnected()) << name;
    }
    EXPECT_EQ(workspace->subdivisionFile("Цех 1"), folder / "DataWork" / "Цех 1");
}

TEST_F(WorkspaceTest, RegisterObjectsShowOnlyTheirPagesFieldsWithTheirLabels) {
    EXPECT_THROW(workspace->changeSequence(demo()), std::exception);
    engine::TABSTable* marki = workspace->tableObject("ABSTable19");
    ASSERT_NE(marki, nullptr);
    ASSERT_EQ(marki->Fields().Count(), 1);
    EXPECT_EQ(utf8(marki->Fields()[0].DisplayLabel()), "Тип прибора");
    engine::TABSTable* uchet = workspace->tableObject("ABSTable2");
    EXPECT_NE(uchet->FindField(os::utf8ToAnsi("ГдеИзмеряется")), nullptr);
}
