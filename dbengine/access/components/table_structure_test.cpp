// TABSTable's structure operations: creating from definitions, emptying,
// renaming, indexes and fields, copying with progress, restructuring.

#include <gmock/gmock.h>

#include "dbengine/access/components/components_test_support.h"
#include "dbengine/access/components/engine_error.h"
#include "dbengine/access/rebuild/engine_dialogs_test_support.h"

namespace kvarnis::engine {
namespace {

using ::testing::ElementsAre;

TEST(TableStructureTest, CreateTableFromFieldDefsAndIndexDefs) {
    ComponentDatabase db;
    auto table = db.Table("Staff");
    EXPECT_FALSE(table->Exists());
    table->FieldDefs().Add("Name", dataset::ftString, 20, true);
    table->FieldDefs().Add("Born", dataset::ftDate);
    table->IndexDefs().Add("ByName", "Name", {dataset::ixUnique});
    table->CreateTable();
    EXPECT_TRUE(table->Exists());
    table->Open();
    ASSERT_EQ(table->FieldDefs().Count(), 2);
    EXPECT_TRUE(table->FieldDefs()[0].Required());
    EXPECT_EQ(table->FieldDefs()[0].Size(), 20);
    EXPECT_EQ(table->IndexDefs().Count(), 1);
    table->Append();
    table->FieldByName("Name").SetAsString("Ivanov");
    table->Post();
    table->Append();
    table->FieldByName("Name").SetAsString("Ivanov");
    EXPECT_THROW(table->Post(), EABSEngineError);
    table->Cancel();
    EXPECT_EQ(table->RecordCount(), 1);

    // CreateTable needs a closed table and a name.
    EXPECT_THROW(table->CreateTable(), dataset::EDatabaseError);
    table->Close();
    auto unnamed = db.Table("");
    try {
        unnamed->CreateTable();
        FAIL();
    } catch (const dataset::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "ABSTable1: Missing TableName property");
    }
}

TEST(TableStructureTest, ComponentDefinitionsAreTheOpenTablesAndStayOnlyWithStoreDefs) {
    ComponentDatabase db;
    {
        auto creator = db.Table("Staff");
        creator->FieldDefs().Add("Name", dataset::ftString, 20, true);
        creator->FieldDefs().Add("Born", dataset::ftDate);
        creator->IndexDefs().Add("ByName", "Name", {dataset::ixUnique});
        creator->IndexDefs().Add("ByBornName", "Born;Name", {});
        creator->IndexDefs()[1].SetDescFields("Born");
        creator->CreateTable();
    }
    for (const bool storeDefs : {false, true}) {
        SCOPED_TRACE(storeDefs);
        auto table = db.Table("Staff");
        table->StoreDefs = storeDefs;
        // Definitions left from before the open give way to the table's.
        table->AdvFieldDefs().Add("Stale", DeclaredType::Integer);
        table->Open();
        if (storeDefs) table->Close();  // never asked for while open
        const TABSAdvFieldDefs& fields = table->AdvFieldDefs();
        ASSERT_EQ(fields.Count(), 2);
        EXPECT_EQ(fields[0].name, "Name");
        EXPECT_EQ(fields[0].size, 20);
        EXPECT_TRUE(fields[0].required);
        EXPECT_EQ(fields[1].name, "Born");
        EXPECT_FALSE(fields[1].required);
        const TABSAdvIndexDefs& indexes = table->AdvIndexDefs();
        ASSERT_EQ(indexes.Count(), 2);
        EXPECT_EQ(indexes[0].fields, "Name");
        EXPECT_TRUE(indexes[0].options.Contains(dataset::ixUnique));
        EXPECT_EQ(indexes[1].fields, "Born;Name");
        EXPECT_EQ(indexes[1].descFields, "Born");
        EXPECT_EQ(table->IndexDefs()[1].DescFields(), "Born");
        table->Close();
        EXPECT_EQ(table->AdvFieldDefs().Count(), storeDefs ? 2 : 0);
    }
}

TEST(TableStructureTest, EmptyRenameAndDelete) {
    ComponentDatabase db;
    CreateDevices(db);
    auto table = db.Table("Devices");
    table->Open();
    AddDevices(*table, {{"A", "Alpha", 1}, {"B", "Bravo", 2}});
    table->EmptyTable();
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_TRUE(table->Active());
    AddDevices(*table, {{"C", "Charlie", 3}});

    table->RenameTable("Units");
    EXPECT_EQ(table->TableName(), "Units");
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(NativeErrorOf([&] { table->RenameTable("Units"); }), 30452);

    table->DeleteTable();
    EXPECT_FALSE(table->Active());
    EXPECT_FALSE(table->Exists());
    EXPECT_EQ(NativeErrorOf([&] { table->DeleteTable(); }), 20132);
}

TEST(TableStructureTest, IndexesAndFieldsChangeOnTheTable) {
    ComponentDatabase db;
    CreateDevices(db);
    auto table = db.Table("Devices");
    table->Open();
    AddDevices(*table, {{"B", "Bravo", 2}, {"A", "Alpha", 3}, {"C", "Charlie", 1}});
    table->AddIndex("ByMade", "Made");
    EXPECT_TRUE(table->Active());
    table->SetIndexFieldNames("Made");
    EXPECT_THAT(Column(*table, "Name"), ElementsAre("Charlie", "Bravo", "Alpha"));
    EXPECT_EQ(NativeErrorOf([&] { table->AddIndex("", "Made"); }), 20046);
    EXPECT_EQ(NativeErrorOf([&] { table->AddIndex("Empty", ""); }), 20047);

    table->SetIndexFieldNames({});
    table->DeleteIndex("ByMade");
    EXPECT_THROW(table->SetIndexFieldNames("Made"), dataset::EDatabaseError);

    table->RenameField("Made", "Year");
    EXPECT_NE(table->FindField("Year"), nullptr);
    EXPECT_EQ(table->FindField("Made"), nullptr);
    EXPECT_EQ(NativeErrorOf([&] { table->RenameField("Missing", "Other"); }), 30343);
}

TEST(TableStructureTest, PercentDoneHandlerStopsTheCopy) {
    ComponentDatabase db;
    CreateDevices(db);
    auto table = db.Table("Devices");
    table->Open();
    for (int i = 0; i < 20; ++i)
        AddDevices(*table, {{"C" + std::to_string(i), "N" + std::to_string(i), i}});
    table->Close();

    const std::string target = db.dir.File("Copy");
    {
        TABSLocalSession creator;
        creator.fileName = target;
        creator.CreateDatabase();
    }
    std::vector<std::string> events;
    std::vector<int> percents;
    table->BeforeCopy = [&](dataset::TDataSet&) { events.push_back("BeforeCopy"); };
    table->AfterCopy = [&](dataset::TDataSet&) { events.push_back("AfterCopy"); };
    table->OnCopyProgress = [&](dataset::TDataSet&, int percent, bool& go) {
        percents.push_back(percent);
        if (percent >= 25) go = false;
    };
    // A wait window must not appear while the handler reports progress.
    TABSEngineDialogs saved = EngineDialogs();
    bool windowMade = false;
    EngineDialogs().makeWaitWindow = [&] {
        windowMade = true;
        return std::unique_ptr<TABSWaitWindow>();
    };
    const bool copied = table->CopyTable(target);
    EngineDialogs() = saved;
    EXPECT_FALSE(copied);
    EXPECT_FALSE(windowMade);
    EXPECT_THAT(events, ElementsAre("BeforeCopy", "AfterCopy"));
    ASSERT_FALSE(percents.empty());
    EXPECT_GE(percents.back(), 25);
    EXPECT_LT(percents.back(), 100);

    // Without stopping the copy holds every record.
    table->OnCopyProgress = {};
    TABSCopyTableOptions options;
    options.destinationFile = target;
    options.overwrite = true;
    std::string log;
    EXPECT_TRUE(table->CopyTable(options, log)) << log;
    TABSLocalSession copySession;
    copySession.fileName = target;
    copySession.Connect();
    TABSTable copy("Copy");
    copy.SetEngineSession(&copySession);
    copy.SetTableName("Devices");
    copy.Open();
    EXPECT_EQ(copy.RecordCount(), 20);
    copy.Close();

    // Into its own database under its own name it refuses.
    EXPECT_EQ(NativeErrorOf([&] { table->CopyTable(""); }), 30447);
}

TEST(TableStructureTest, CopyWithoutHandlerShowsTheWaitWindow) {
    ComponentDatabase db;
    CreateDevices(db);
    auto table = db.Table("Devices");
    table->Open();
    AddDevices(*table, {{"A", "Alpha", 1}, {"B", "Bravo", 2}});
    const std::string target = db.dir.File("Copy");
    {
        TABSLocalSession creator;
        creator.fileName = target;
        creator.CreateDatabase();
    }
    std::vector<std::string> log;
    TABSEngineDialogs saved = EngineDialogs();
    EngineDialogs().makeWaitWindow = [&] { return std::make_unique<RecordingWaitWindow>(log); };
    const bool copied = table->CopyTable(target);
    EngineDialogs() = saved;
    EXPECT_TRUE(copied);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "start Copy Table...");
    EXPECT_EQ(log[1], "finish, progress reported: 1");
}

TEST(TableStructureTest, RestructureKeepsTheRecordsOfFieldsThatStay) {
    ComponentDatabase db;
    CreateDevices(db);
    auto table = db.Table("Devices");
    table->Open();
    AddDevices(*table, {{"A", "Alpha", 1}, {"B", "Bravo", 2}});
    TABSAdvFieldDefs& fields = table->RestructureFieldDefs();
    fields.Add("Code", DeclaredType::String, 10);
    fields.Add("Name", DeclaredType::String, 40);
    fields.Add("Remark", DeclaredType::String, 20);
    table->RestructureIndexDefs().Add("ByCode", "Code");
    int progressed = 0;
    table->OnRestructureProgress = [&](dataset::TDataSet&, int, bool&) { ++progressed; };
    std::string log;
    EXPECT_TRUE(table->RestructureTable(log)) << log;
    EXPECT_GT(progressed, 0);
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(table->TableName(), "Devices");
    EXPECT_EQ(table->FindField("Made"), nullptr);
    ASSERT_NE(table->FindField("Remark"), nullptr);
    EXPECT_THAT(Column(*table, "Name"), ElementsAre("Alpha", "Bravo"));
    table->SetIndexFieldNames("Code");
}

}  // namespace
}  // namespace kvarnis::engine
