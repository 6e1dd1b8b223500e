// Opening a database component: the checks before the file is touched, the
// settings read back from the file, wrong passwords, files in need of repair,
// and engine session objects shared between components.

#include <gmock/gmock.h>

#include <filesystem>

#include "dbengine/access/cursor/abs_session.h"
#include "dbengine/access/sessions/sessions_test_support.h"
#include "platform/os/code_page.h"

namespace kvarnis::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Names the session and the database but makes no file and opens nothing, so that each test
// decides what is found at the path.
class DatabaseComponentOpen : public ::testing::Test {
  protected:
    DatabaseComponentOpen() {
        session.SetSessionName("OpenTests");
        database.SetDatabaseName("Data");
        database.SetSessionName("OpenTests");
        database.SetDatabaseFileName(file);
    }

    TempFolder dir;
    DialogsGuard dialogs;
    std::string file = dir.File("Start");
    TABSSession session{nullptr, "ABSSession1"};
    TABSDatabase database{nullptr, "ABSDatabase1"};
};

TEST_F(DatabaseComponentOpen, ChecksBeforeTheFileIsTouched) {
    // The file does not exist.
    EXPECT_EQ(DatabaseErrorOf([&] { database.Open(); }),
              "ABSDatabase1: Database file '" + file + "' does not exist");
    EXPECT_FALSE(database.Connected());
    // No database name.
    database.SetDatabaseName("  ");
    EXPECT_EQ(DatabaseErrorOf([&] { database.Open(); }), "ABSDatabase1: Database name missing");
    // A session name that names no session.
    database.SetDatabaseName("Data");
    // Accepted without complaint, since an unknown session is looked up when the database opens.
    // That lookup comes before the file check, hence 20002 and not the missing file.
    database.SetSessionName("Elsewhere");
    EXPECT_EQ(NativeErrorOf([&] { database.Open(); }), 20002);
    EXPECT_FALSE(database.Connected());
}

TEST_F(DatabaseComponentOpen, FileNamesAreEngineTextAndMayHoldCyrillic) {
    // Subdivision databases are named after the subdivision.
    const std::string utf8File = dir.File("Котельный цех");
    // The component takes engine text, so the name is converted for it, while the last check uses
    // the UTF-8 name directly. The two meet only if the component converts back correctly.
    const std::string engineFile = os::utf8ToAnsi(utf8File);
    MakeDatabaseFile(engineFile);
    database.SetDatabaseFileName(engineFile);
    database.Open();
    EXPECT_TRUE(database.Connected());
    // Needed before the deletion, which is refused on an open database.
    database.Close();
    database.DeleteDatabase();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(utf8File)));
}

TEST_F(DatabaseComponentOpen, ReadsTheFilesSettingsBack) {
    // A separate component makes the file, so the values found later cannot be left over in
    // `database`, which still has its defaults.
    TABSDatabase maker(nullptr, "Maker");
    maker.SetDatabaseName("Maker");
    maker.SetDatabaseFileName(file);
    maker.SetPageSize(8192);
    maker.SetPagesPerExtent(16);
    maker.SetMaxConnections(20);
    maker.CreateDatabase();

    EXPECT_EQ(database.PageSize(), 4096);
    EXPECT_EQ(database.PagesPerExtent(), 8);
    EXPECT_EQ(database.MaxConnections(), 500);
    database.SetConnected(true);
    EXPECT_TRUE(database.Connected());
    // Opening the database also starts its session; nothing here did so explicitly.
    EXPECT_TRUE(session.Active());
    EXPECT_EQ(database.PageSize(), 8192);
    EXPECT_EQ(database.PagesPerExtent(), 16);
    EXPECT_EQ(database.MaxConnections(), 20);
    EXPECT_EQ(database.EngineSession().fileName, file);
    EXPECT_FALSE(database.ReadOnly());
    EXPECT_EQ(TABSDatabase::CurrentVersion(), "5.17 ");
}

TEST_F(DatabaseComponentOpen, WrongPasswordIsRetriedWhenOnPasswordSetsOne) {
    MakeDatabaseFile(file, "secret", 6);
    // Two wrong passwords in a row show that the retry is a loop and not a single second chance:
    // "guess" fails, "second guess" fails, "secret" opens.
    database.SetPassword("guess");
    int asked = 0;
    database.OnPassword = [&](TABSDatabase& sender, bool& resume) {
        ++asked;
        sender.SetPassword(asked == 1 ? "second guess" : "secret");
        resume = true;
    };
    database.Open();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(database.Connected());
    // The component was never told the algorithm; the 6 was read back from the file.
    EXPECT_EQ(database.EncryptionAlgorithm(), 6);
}

TEST_F(DatabaseComponentOpen, WrongPasswordFailsWhenNobodyContinues) {
    MakeDatabaseFile(file, "secret", 6);
    // Counts over all three parts: still 0 after the handler's refusal and the silent open, then 1
    // once the dialog is reached.
    int dialogAsked = 0;
    dialogs->askPassword = [&]() -> std::optional<std::string> {
        ++dialogAsked;
        return std::nullopt;
    };
    // OnPassword answering stop: the engine error reaches the caller.
    database.OnPassword = [](TABSDatabase&, bool& resume) { resume = false; };
    EXPECT_EQ(NativeErrorOf([&] { database.Open(); }), 30445);
    // In SilentMode without OnPassword nothing is asked.
    database.OnPassword = nullptr;
    database.SetSilentMode(true);
    EXPECT_EQ(NativeErrorOf([&] { database.Open(); }), 30445);
    EXPECT_EQ(dialogAsked, 0);
    // Otherwise the password dialog asks; Cancel ends the open.
    database.SetSilentMode(false);
    EXPECT_EQ(NativeErrorOf([&] { database.Open(); }), 30445);
    EXPECT_EQ(dialogAsked, 1);
    EXPECT_FALSE(database.Connected());
}

TEST_F(DatabaseComponentOpen, PasswordDialogAnswerIsTheNewPassword) {
    MakeDatabaseFile(file, "secret", 6);
    dialogs->askPassword = []() -> std::optional<std::string> { return "secret"; };
    database.Open();
    EXPECT_TRUE(database.Connected());
    // The answer is stored as the component's password, so a later open uses it without asking.
    EXPECT_EQ(database.Password(), "secret");
}

TEST_F(DatabaseComponentOpen, FileNotClosedCorrectlyAsksOnNeedRepair) {
    MakeDatabaseFile(file);
    MarkNotClosedCorrectly(file);
    int asked = 0;
    database.OnNeedRepair = [&](TABSDatabase& sender, bool& doRepair) {
        EXPECT_EQ(&sender, &database);
        ++asked;
        doRepair = false;
    };
    // Fails the test if it is reached: a handler replaces the question to the user instead of
    // preceding it.
    dialogs->askYesNo = [](std::string_view) -> bool {
        ADD_FAILURE() << "the question is not asked when OnNeedRepair is set";
        return false;
    };
    // Declining the repair is not an error; the database opens as it is.
    database.Open();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(database.Connected());

    // In SilentMode nothing is asked.
    database.Close();
    database.SetSilentMode(true);
    // The count staying at 1 shows that silent mode passes over the handler as well, unlike
    // OnPassword, which is called even then.
    database.Open();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(database.Connected());
}

TEST_F(DatabaseComponentOpen, FileNotClosedCorrectlyAsksTheUserWithoutOnNeedRepair) {
    MakeDatabaseFile(file);
    MarkNotClosedCorrectly(file);
    std::vector<std::string> questions;
    dialogs->askYesNo = [&](std::string_view text) {
        questions.emplace_back(text);
        return false;
    };
    database.Open();
    // Compares the whole list, so a repeated question would fail as well as a changed text.
    EXPECT_THAT(questions, ElementsAre("Database file was not correctly closed last time. Do you "
                                       "want to repair it?"));
    EXPECT_TRUE(database.Connected());
}

TEST_F(DatabaseComponentOpen, HandleSharedBorrowsTheEngineSessionOfAnotherComponent) {
    MakeDatabaseFile(file);
    TABSComponentOwner other("Other");
    TABSDatabase borrower(session, &other, "Borrower");
    // Differs from "Data" in case alone: the search for a handle to share ignores case.
    borrower.SetDatabaseName("DATA");
    borrower.SetDatabaseFileName(dir.File("NotThere"));  // not looked at
    database.SetHandleShared(true);
    borrower.SetHandleShared(true);
    database.Open();
    borrower.Open();
    // Equal addresses prove one shared object; two connections to the same file would differ here.
    EXPECT_EQ(&borrower.EngineSession(), &database.EngineSession());

    // The lender closing does not pull the engine session from under the borrower.
    TABSLocalSession& shared = borrower.EngineSession();
    database.Close();
    EXPECT_TRUE(shared.Connected());
    borrower.StartTransaction();
    borrower.Commit();
    borrower.Close();
    EXPECT_FALSE(borrower.Connected());
}

TEST_F(DatabaseComponentOpen, ClosingASharingComponentEndsTheTransactionItStarted) {
    MakeDatabaseFile(file);
    TABSDatabase borrower(session, nullptr, "Borrower");
    // No file name is set: a borrower takes the open engine session and has no file to check.
    borrower.SetDatabaseName("Data");
    database.SetHandleShared(true);
    borrower.SetHandleShared(true);
    database.Open();
    borrower.Open();
    // Added before the transaction starts, so the rollback takes back the record and leaves the
    // table to be read at the end.
    AddTable(borrower.EngineSession(), "Pending", 0);
    borrower.StartTransaction();
    {
        TABSLocalCursor cursor(borrower.EngineSession(), "Pending");
        cursor.OpenTable();
        ASSERT_EQ(Insert(cursor, {{"N", Int(1)}}), erOk);
    }
    borrower.Close();
    // The lender neither inherits the transaction nor sees its records.
    EXPECT_FALSE(database.EngineSession().InTransaction());
    // Would throw if the borrower's transaction were still running on the shared engine session.
    database.StartTransaction();
    database.Rollback();
    EXPECT_THAT(TableValues(database.EngineSession(), "Pending"), IsEmpty());
}

TEST_F(DatabaseComponentOpen, TwoComponentsOfOneNameInASessionAreRefusedUnlessBothShare) {
    MakeDatabaseFile(file);
    database.Open();
    TABSDatabase second(session, nullptr, "ABSDatabase2");
    // "data" and "Data" are one name to the duplicate check, while the message repeats the
    // spelling of the component that was refused.
    second.SetDatabaseName("data");
    second.SetDatabaseFileName(file);
    EXPECT_EQ(DatabaseErrorOf([&] { second.Open(); }),
              "ABSDatabase2: Duplicate database name 'data'");
    EXPECT_FALSE(second.Connected());
    // Either of them may be the one refused.
    database.Close();
    // The other component is closed by now, yet this open is refused: being bound to the session
    // under the same name is enough.
    EXPECT_EQ(DatabaseErrorOf([&] { database.Open(); }),
              "ABSDatabase1: Duplicate database name 'Data'");
    // Sharing is needed on both sides: a component that does not share is neither offered as a
    // lender nor searches for one.
    database.SetHandleShared(true);
    second.SetHandleShared(true);
    database.Open();
    second.Open();
    EXPECT_TRUE(second.Connected());
}

// The equal names do not clash because duplicates are looked for within one session, and these
// components belong to two.
TEST_F(DatabaseComponentOpen, MultiUserDatabasesOfTwoSessionsOpenTheFileApart) {
    MakeDatabaseFile(file);
    TABSSession otherSession(nullptr, "ABSSession2");
    otherSession.SetSessionName("OpenTestsToo");
    TABSDatabase other(otherSession, nullptr, "ABSDatabase2");
    other.SetDatabaseName("Data");
    other.SetDatabaseFileName(file);
    database.SetMultiUser(true);
    other.SetMultiUser(true);
    database.Open();
    other.Open();
    EXPECT_EQ(database.EngineSession().sessionName, "OpenTests");
    EXPECT_EQ(other.EngineSession().sessionName, "OpenTestsToo");
    // Different database objects show that the file was opened twice and that nothing was shared
    // between the sessions.
    EXPECT_NE(&database.EngineSession().Database(), &other.EngineSession().Database());
}

TEST_F(DatabaseComponentOpen, GetTableNamesLeavesTheConnectionAsItWas) {
    MakeDatabaseFile(file);
    // Opens and closes by itself, so the component is disconnected again on the next line.
    EXPECT_THAT(database.GetTableNames(), IsEmpty());
    EXPECT_FALSE(database.Connected());
    EXPECT_FALSE(database.TableExists("UCHET"));
    EXPECT_TRUE(database.Connected());  // table exists stays connected
    // A missing file gives an empty list and no error.
    database.SetDatabaseFileName(dir.File("Missing"));
    EXPECT_FALSE(database.Connected());
    EXPECT_THAT(database.GetTableNames(), IsEmpty());
}

}  // namespace
}  // namespace kvarnis::engine
