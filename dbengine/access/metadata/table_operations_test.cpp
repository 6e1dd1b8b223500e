// Creating tables, adding and deleting indexes and renaming fields, checked
// through the records and after reopening the file.

#include "dbengine/access/metadata/table_operations.h"

#include <gmock/gmock.h>

#include "dbengine/access/metadata/metadata_test_support.h"
#include "dbengine/access/metadata/table_test_support.h"

namespace kvarnis::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TABSAdvFieldDefs DeviceFields() {
    TABSAdvFieldDefs fields;
    fields.Add("Code", DeclaredType::String, 10, true);
    fields.Add("Name", DeclaredType::String, 30);
    fields.Add("Year", DeclaredType::Integer);
    return fields;
}

std::vector<std::string> ConstraintNames(const TABSConstraintDefs& constraints) {
    std::vector<std::string> out;
    for (const auto& c : constraints.Items()) out.push_back(c->name);
    return out;
}

TEST(CreateTableTest, RefusesNoFieldsAndReplacesATableOfTheSameName) {
    TestTable t;
    t.Create(DeviceFields(), {});
    t.Insert({{"Code", Text("A1")}});
    t.Close();

    const RaisedError e =
        ErrorOf([&] { CreateTableInDatabase(t.Database(), kTestSession, "Devices", {}, {}, {}); });
    EXPECT_EQ(e.code, 10131);
    EXPECT_THAT(e.text, HasSubstr("Error creating table - no fields were specified"));

    // Definitions the storage refuses leave the old table and its records.
    TABSFieldDefs refused;
    TABSFieldDef& photo = refused.AddNew();
    photo.name = "Photo";
    photo.SetDeclaredType(DeclaredType::Blob);
    photo.blobBlockSize = 0;
    EXPECT_EQ(ErrorOf([&] {
                  CreateTableInDatabase(t.Database(), kTestSession, "Devices", refused, {}, {});
              }).code,
              10421);
    t.Open();
    EXPECT_EQ(t.Table().Records().RecordCount(), 1);
    EXPECT_EQ(t.Fields()[0].name, "Code");
    t.Close();
    t.Database().TableList().Load(kSystemSession);
    EXPECT_EQ(t.Database().TableList().Entries().size(), 1u);

    TABSAdvFieldDefs other;
    other.Add("Serial", DeclaredType::Integer);
    t.Create(other, {});
    t.Database().TableList().Load(kSystemSession);
    ASSERT_EQ(t.Database().TableList().Entries().size(), 1u);
    EXPECT_EQ(t.Database().TableList().Entries()[0].name, "Devices");
    EXPECT_EQ(t.Table().Records().RecordCount(), 0);
    ASSERT_EQ(t.Fields().Count(), 1);
    EXPECT_EQ(t.Fields()[0].name, "Serial");
    EXPECT_GT(t.Fields()[0].objectId, 0);  // drawn from the database's counter
}

TEST(EmptyTableTest, RecordsGoAndCountersStartAgain) {
    TABSAdvFieldDefs fields;
    fields.Add("Id", DeclaredType::AutoInc).autoincInitial = 10;
    fields.Add("Name", DeclaredType::String, 10);
    TABSAdvIndexDefs indexes;
    indexes.Add("ByName", "Name");
    TestTable t;
    t.Create(fields, indexes);
    for (const char* name : {"a", "b", "c"}) t.Insert({{"Name", Text(name)}});

    EmptyTableRecords(t.Table(), kTestSession, kTestCursor);
    EXPECT_EQ(t.Table().Records().RecordCount(), 0);
    EXPECT_TRUE(t.ByIndex("ByName", "Name").empty());
    t.Reopen();
    const TABSRecordID rid = t.Insert({{"Name", Text("d")}});
    EXPECT_EQ(t.Value(t.Read(rid), "Id").AsInteger(), 11);

    // Refused while another cursor has the table: the counter stays.
    t.Table().OpenTable(kTestCursor + 1, false);
    EXPECT_NE(ErrorOf([&] { EmptyTableRecords(t.Table(), kTestSession, kTestCursor); }).code, 0);
    EXPECT_EQ(t.Table().LastAutoincValues().at(0), 11);
    t.Table().CloseTable(kTestCursor + 1);
}

TEST(TransactionRefusalTest, NamesTheOperation) {
    const RaisedError e =
        ErrorOf([] { RefuseInTransaction("AddIndex", transaction_refusal::kAddIndex); });
    EXPECT_EQ(e.code, 20175);
    EXPECT_THAT(e.text,
                HasSubstr("Cannot perform 'AddIndex' operation on a database in transaction"));
}

TEST(AddIndexTest, BuildsOverExistingRecordsAndEnforcesItsConstraint) {
    TestTable t;
    t.Create(DeviceFields(), {});
    for (const char* name : {"Sapphire", "Metran", "Rosemount"})
        t.Insert({{"Code", Text(std::string("C-") + name)}, {"Name", Text(name)}});

    TABSIndexDef index;
    index.name = "ByName";
    index.unique = true;
    index.AddColumn("Name");
    AddIndexToTable(t.Table(), kTestSession, index, t.Constraints());
    EXPECT_THAT(t.ByIndex("ByName", "Name"), ElementsAre("Metran", "Rosemount", "Sapphire"));

    // A size below an integer's bytes would cut its key: non-string columns take 20.
    TABSIndexDef byYear;
    byYear.name = "ByYear";
    byYear.AddColumn("Year", false, false, 1);
    byYear.AddColumn("Code", false, false, 0);
    AddIndexToTable(t.Table(), kTestSession, byYear, t.Constraints());
    const auto& stored = t.Table().Metadata().indexes.at(1).columns;
    EXPECT_EQ(stored.at(0).maxIndexedLength, 20);
    EXPECT_EQ(stored.at(1).maxIndexedLength, 20);
    EXPECT_THAT(ConstraintNames(t.Constraints()),
                ElementsAre("$C_NotNull$Devices$Code", "C_Unique$Name"));
    const RaisedError duplicate = ErrorOf([&] {
        t.Insert({{"Code", Text("X")}, {"Name", Text("Metran")}});
    });
    EXPECT_EQ(duplicate.code, 30320);

    const RaisedError exists =
        ErrorOf([&] { AddIndexToTable(t.Table(), kTestSession, index, t.Constraints()); });
    EXPECT_THAT(exists.text, HasSubstr("Cannot create index 'ByName'. Index already exists"));

    // Index and constraint are in the file; new records keep the index in step.
    t.Reopen();
    EXPECT_THAT(ConstraintNames(t.Constraints()),
                ElementsAre("$C_NotNull$Devices$Code", "C_Unique$Name"));
    t.Insert({{"Code", Text("C-Yokogawa")}, {"Name", Text("Yokogawa")}});
    EXPECT_THAT(t.ByIndex("ByName", "Name"),
                ElementsAre("Metran", "Rosemount", "Sapphire", "Yokogawa"));
}

TEST(AddIndexTest, MultiUserNeedsTheTableExclusively) {
    TestTable t;
    t.Create(DeviceFields(), {});
    t.Insert({{"Code", Text("A")}, {"Name", Text("Metran")}});
    t.Reopen(true);
    constexpr std::int32_t kOtherSession = 2;
    constexpr int kOtherCursor = 2;
    t.Database().AttachSession(kOtherSession, true);
    t.Table().OpenTable(kOtherCursor, false, false, kOtherSession);

    TABSIndexDef index;
    index.name = "ByName";
    index.AddColumn("Name");
    const TableLockRetry quick{1, 2};
    const RaisedError e =
        ErrorOf([&] { AddIndexToTable(t.Table(), kTestSession, index, t.Constraints(), quick); });
    EXPECT_EQ(e.code, 20228);
    EXPECT_THAT(e.text, HasSubstr("Cannot access table 'Devices' in exclusive mode. Table is "
                                  "open by another user"));
    EXPECT_TRUE(t.Table().Indexes().empty());

    t.Table().CloseTable(kOtherCursor);
    AddIndexToTable(t.Table(), kTestSession, index, t.Constraints(), quick);
    EXPECT_THAT(t.ByIndex("ByName", "Name"), ElementsAre("Metran"));
    // The exclusive lock went with the change: another user may open the table again.
    t.Table().OpenTable(kOtherCursor, false, false, kOtherSession);
    t.Table().CloseTable(kOtherCursor);
    t.Database().DetachSession(kOtherSession);
}

TEST(AddIndexTest, DeletingTheIndexDropsItsConstraint) {
    TABSAdvIndexDefs indexes;
    indexes.Add("ByName", "Name", {dataset::ixUnique});
    indexes.Add("ByYear", "Year");
    TestTable t;
    t.Create(DeviceFields(), indexes);
    t.Insert({{"Code", Text("A")}, {"Name", Text("Metran")}, {"Year", Int(2001)}});

    DeleteIndexFromTable(t.Table(), kTestSession, "BYNAME", t.Constraints());
    EXPECT_THAT(ConstraintNames(t.Constraints()), ElementsAre("$C_NotNull$Devices$Code"));
    EXPECT_EQ(ErrorOf([&] { t.Insert({{"Code", Text("B")}, {"Name", Text("Metran")}}); }).code, 0);
    const RaisedError missing =
        ErrorOf([&] { DeleteIndexFromTable(t.Table(), kTestSession, "ByName", t.Constraints()); });
    EXPECT_THAT(missing.text, HasSubstr("Cannot delete index 'ByName'. Index not found"));

    t.Reopen();
    ASSERT_EQ(t.Table().Indexes().size(), 1u);
    EXPECT_THAT(t.ByIndex("ByYear", "Year"), ElementsAre("", "2001"));
    EXPECT_THAT(ConstraintNames(t.Constraints()), ElementsAre("$C_NotNull$Devices$Code"));
}

TEST(RenameFieldTest, IndexColumnsAndConstraintsFollowTheNewName) {
    TABSAdvIndexDefs indexes;
    indexes.Add("PK", "Code;Year", {dataset::ixPrimary});
    indexes.Add("ByName", "Name");
    TestTable t;
    t.Create(DeviceFields(), indexes);
    t.Insert({{"Code", Text("B")}, {"Year", Int(2001)}});
    t.Insert({{"Code", Text("A")}, {"Year", Int(2002)}});

    struct Case {
        const char* from;
        const char* to;
        std::int32_t code;
        const char* text;
    };
    const Case refused[] = {
        {"Serial", "Other", 30343, "Field 'Serial' not found"},
        {"Code", "NAME", 30344, "Cannot rename field 'Code'. Field 'NAME' already exists"},
    };
    for (const Case& c : refused) {
        const RaisedError e =
            ErrorOf([&] { RenameFieldInTable(t.Table(), kTestSession, c.from, c.to); });
        EXPECT_EQ(e.code, c.code);
        EXPECT_THAT(e.text, HasSubstr(c.text));
    }

    RenameFieldInTable(t.Table(), kTestSession, "code", "Serial");
    RenameFieldInTable(t.Table(), kTestSession, "Name", "NAME");  // letter case only
    t.Reopen();
    EXPECT_EQ(t.Fields()[0].name, "Serial");
    EXPECT_EQ(t.Fields()[1].name, "NAME");
    const auto& pk = t.Table().Metadata().indexes.at(0);
    EXPECT_EQ(pk.columns.at(0).fieldName, "Serial");
    EXPECT_EQ(t.Table().Metadata().indexes.at(1).columns.at(0).fieldName, "NAME");
    const auto& key = dynamic_cast<const TABSConstraintDefPrimary&>(t.Constraints()[1]);
    EXPECT_THAT(key.columnNames, ElementsAre("Serial", "Year"));
    const auto& notNull = dynamic_cast<const TABSConstraintDefNotNull&>(t.Constraints()[0]);
    EXPECT_EQ(notNull.fieldName, "Serial");
    EXPECT_THAT(t.ByIndex("PK", "Serial"), ElementsAre("A", "B"));
    // The constraints still guard the renamed field.
    EXPECT_EQ(ErrorOf([&] { t.Insert({{"Year", Int(2003)}}); }).code, 30026);
    EXPECT_EQ(ErrorOf([&] { t.Insert({{"Serial", Text("A")}, {"Year", Int(2002)}}); }).code, 30319);
}

}  // namespace
}  // namespace kvarnis::engine
