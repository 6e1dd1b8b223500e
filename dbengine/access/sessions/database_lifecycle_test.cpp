// A connected database component and its datasets: closing order, changes of
// its properties while connected, transactions, creating and deleting files.

#include <gmock/gmock.h>

#include <filesystem>

#include "dbengine/access/cursor/abs_session.h"
#include "dbengine/access/sessions/sessions_test_support.h"

namespace kvarnis::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Starts each test with the database already open, under the name "Data" in the session
// "LifecycleTests".
class ConnectedDatabase : public ::testing::Test {
  protected:
    ConnectedDatabase() {
        MakeDatabaseFile(file);
        // The session gets its name first, so that SetSessionName below finds it and moves the
        // database there at once from the default session its constructor chose.
        session.SetSessionName("LifecycleTests");
        database.SetDatabaseName("Data");
        database.SetSessionName("LifecycleTests");
        database.SetDatabaseFileName(file);
        database.Open();
    }

    // Declaration order matters: file is built from dir, and destruction runs backwards, so the
    // database closes and leaves its session before the session and the folder object go.
    TempFolder dir;
    std::string file = dir.File("Start");
    TABSSession session{nullptr, "ABSSession1"};
    TABSDatabase database{nullptr, "ABSDatabase1"};
};

TEST_F(ConnectedDatabase, CloseClosesQueriesBeforeTheOtherDatasets) {
    std::vector<std::string> closed;
    // Tables and queries are mixed on purpose. Plain reverse order would give query2, table2,
    // query1, table1, so the expected list holds only if queries are picked out first.
    FakeDataSet table1("table1", false, &closed), query1("query1", true, &closed),
        table2("table2", false, &closed), query2("query2", true, &closed);
    for (FakeDataSet* d : {&table1, &query1, &table2, &query2}) d->Open(session, "Data");
    EXPECT_EQ(database.UseCount(), 4);
    database.Close();
    // Queries first, each group from the last opened.
    EXPECT_THAT(closed, ElementsAre("query2", "query1", "table2", "table1"));
    EXPECT_THAT(database.DataSets(), IsEmpty());
    EXPECT_EQ(database.UseCount(), 0);
    EXPECT_FALSE(database.Connected());
    EXPECT_FALSE(table1.Active());
}

TEST_F(ConnectedDatabase, ChangingTheFileNameClosesTheDatasetsButTheSameTextChangesNothing) {
    std::vector<std::string> closed;
    FakeDataSet table("table", false, &closed);
    table.Open(session, "Data");
    // The address is kept because Connected() alone would not reveal a close followed by a reopen.
    TABSLocalSession* engine = &database.EngineSession();

    database.SetDatabaseFileName(file);
    EXPECT_TRUE(database.Connected());
    EXPECT_EQ(&database.EngineSession(), engine);
    EXPECT_TRUE(table.Active());
    EXPECT_THAT(closed, IsEmpty());

    const std::string other = dir.File("Other");
    // No file of this name was made: the setter stores the text and leaves the existence check to
    // the next open.
    database.SetDatabaseFileName(other);
    EXPECT_FALSE(database.Connected());
    EXPECT_THAT(closed, ElementsAre("table"));
    EXPECT_EQ(database.DatabaseFileName(), other);
}

TEST_F(ConnectedDatabase, NamesChangeOnlyWhileDisconnected) {
    // The four refusals below come from one check, which puts the component's name before the
    // message.
    const std::string refused = "ABSDatabase1: Cannot perform this operation on an open database";
    EXPECT_EQ(DatabaseErrorOf([&] { database.SetDatabaseName("Other"); }), refused);
    EXPECT_EQ(DatabaseErrorOf([&] { database.SetSessionName("Default"); }), refused);
    EXPECT_EQ(DatabaseErrorOf([&] { database.CreateDatabase(); }), refused);
    EXPECT_EQ(DatabaseErrorOf([&] { database.DeleteDatabase(); }), refused);
    EXPECT_EQ(DatabaseErrorOf([&] { database.SetDatabaseName("Data"); }), "");  // same text
    EXPECT_EQ(database.DatabaseName(), "Data");
    database.Close();
    database.SetDatabaseName("Other");
    EXPECT_EQ(database.DatabaseName(), "Other");
}

TEST_F(ConnectedDatabase, TransactionErrors) {
    database.StartTransaction();
    EXPECT_TRUE(database.InTransaction());
    // Not prefixed by the component's name.
    EXPECT_EQ(DatabaseErrorOf([&] { database.StartTransaction(); }),
              "Database is already within a transaction");
    database.Commit();
    EXPECT_FALSE(database.InTransaction());
    // Commit and rollback without a transaction are the engine's errors.
    EXPECT_EQ(NativeErrorOf([&] { database.Commit(); }), 20229);
    EXPECT_EQ(NativeErrorOf([&] { database.Rollback(); }), 20229);

    database.StartTransaction();
    database.Close();  // a running transaction ends with the connection
    EXPECT_FALSE(database.InTransaction());
    // These calls stop at the connection check, before the engine is asked, so the text is the
    // component's and not a native code.
    const std::string closed = "ABSDatabase1: Cannot perform this operation on a closed database";
    EXPECT_EQ(DatabaseErrorOf([&] { database.StartTransaction(); }), closed);
    EXPECT_EQ(DatabaseErrorOf([&] { database.Commit(); }), closed);
    EXPECT_EQ(DatabaseErrorOf([&] { database.Rollback(); }), closed);
    EXPECT_EQ(DatabaseErrorOf([&] { database.EngineSession(); }), closed);
}

TEST_F(ConnectedDatabase, DeleteDatabaseRemovesTheFileUnlessAnotherObjectHasItOpen) {
    // Bound to the default session under a name of its own and never opened, so `other` passes the
    // name and connection checks. What stops the first deletion is that the file is in use.
    TABSDatabase other(nullptr, "Other");
    other.SetDatabaseName("OtherData");
    other.SetDatabaseFileName(file);
    other.DeleteDatabase();  // the file is open through `database`
    EXPECT_TRUE(std::filesystem::exists(file));
    database.Close();
    other.DeleteDatabase();
    EXPECT_FALSE(std::filesystem::exists(file));
    other.DeleteDatabase();  // a missing file is no error
}

TEST_F(ConnectedDatabase, CreateDatabaseRefusesAFileInUse) {
    TABSDatabase other(nullptr, "Other");
    other.SetDatabaseName("OtherData");
    other.SetDatabaseFileName(file);
    // The component's own checks pass here, so the refusal is a native error of the engine.
    EXPECT_EQ(NativeErrorOf([&] { other.CreateDatabase(); }), 20092);
    TABSDatabase unnamed(nullptr, "Unnamed");
    // This component has no file name either; the missing database name is reported first.
    EXPECT_EQ(DatabaseErrorOf([&] { unnamed.CreateDatabase(); }), "Unnamed: Database name missing");
}

TEST_F(ConnectedDatabase, DestroyingTheDatabaseClosesItsDatasets) {
    std::vector<std::string> closed;
    // Declared outside the block so that it outlives the database and can still be examined.
    FakeDataSet table("table", false, &closed);
    {
        // The fixture holds the same file open in the same session. The different database name
        // keeps this from being a duplicate.
        TABSDatabase own(session, nullptr, "Own");
        own.SetDatabaseName("Own");
        own.SetDatabaseFileName(file);
        // The database is not opened by hand: opening the dataset through the session does it, so
        // the end of the block has a connection to close.
        table.Open(session, "Own");
    }
    EXPECT_THAT(closed, ElementsAre("table"));
    EXPECT_FALSE(table.Active());
}

}  // namespace
}  // namespace kvarnis::engine
