// Rebuilding a database component's file: the repair that opening offers or
// runs, and the repair, compaction, password and settings changes asked for
// directly, with their events, the wait window and the log.

#include <gmock/gmock.h>

#include "dbengine/access/cursor/abs_session.h"
#include "dbengine/access/rebuild/engine_dialogs_test_support.h"
#include "dbengine/access/sessions/sessions_test_support.h"

namespace kvarnis::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each test starts with a closed file holding Alpha with 5 rows and Beta with 3, and a component
// that points at it but has not opened it. Tests that need a damaged or old file mark it
// themselves first.
class DatabaseRebuild : public ::testing::Test {
  protected:
    // The maker lives in an inner scope, so it is gone before a test touches the file. It also has
    // a database name of its own, because two database objects of one session may share a name
    // only when both share handles.
    DatabaseRebuild() {
        {
            TABSDatabase maker(nullptr, "Maker");
            maker.SetDatabaseName("RebuildMaker");
            maker.SetDatabaseFileName(file);
            maker.CreateDatabase();
            maker.Open();
            AddTable(maker.EngineSession(), "Alpha", 5);
            AddTable(maker.EngineSession(), "Beta", 3);
        }
        database.SetDatabaseName("Data");
        database.SetDatabaseFileName(file);
    }

    // The events of a repair, in order, into `events`.
    void RecordRepairEvents() {
        // The handlers must be set before the rebuild starts. Only the report of 100 is recorded,
        // since the number of earlier ones is not what the tests are about; a second report of 100
        // would still show up as a failure. The resume flag stays at the true that runRebuild puts
        // in.
        database.BeforeRepair = [&](TABSDatabase&) { events.push_back("before"); };
        database.OnRepairProgress = [&](TABSDatabase&, int percent, bool&) {
            if (percent == 100) events.push_back("100");
        };
        database.AfterRepair = [&](TABSDatabase&) { events.push_back("after"); };
    }

    // The order of these members matters: `file` is initialised from `dir`, and `database` is
    // destroyed before the folder that holds its file.
    TempFolder dir;
    DialogsGuard dialogs;
    std::string file = dir.File("Start");
    TABSDatabase database{nullptr, "ABSDatabase1"};
    std::vector<std::string> events;
};

TEST_F(DatabaseRebuild, RepairOfferedAtOpenRunsWithItsEventsAndReconnects) {
    MarkNotClosedCorrectly(file);
    database.OnNeedRepair = [](TABSDatabase&, bool& doRepair) { doRepair = true; };
    RecordRepairEvents();
    database.Open();
    EXPECT_THAT(events, ElementsAre("before", "100", "after"));
    ASSERT_TRUE(database.Connected());
    // This asks the engine session that was connected after the rebuild, not the one that found
    // the damage, so it checks the state written to disk.
    EXPECT_FALSE(database.EngineSession().NeedsRepair());
    EXPECT_THAT(TableValues(database.EngineSession(), "Alpha"),
                ElementsAre("1", "2", "3", "4", "5"));
    EXPECT_THAT(database.GetTableNames(), ElementsAre("Alpha", "Beta"));
}

TEST_F(DatabaseRebuild, OldFormatIsAnnouncedAndAlwaysConverted) {
    // The version 2.5 sends repairAfterOpen down its old-format branch, which neither calls
    // OnNeedRepair nor asks a question.
    MarkNotClosedCorrectly(file, 2.5);
    std::vector<std::string> shown;
    dialogs->showMessage = [&](std::string_view text, TABSMessageKind kind) {
        shown.push_back((kind == TABSMessageKind::Information ? "info: " : "warning: ") +
                        std::string(text));
    };
    std::vector<std::string> windows;
    dialogs->makeWaitWindow = [&] { return std::make_unique<RecordingWaitWindow>(windows); };
    database.Open();
    // Exactly one message is expected: a rebuild that left a log would add a warning after the
    // notice.
    EXPECT_THAT(shown, ElementsAre("info: Database file you are opening is of old format. It will "
                                   "be converted to the current Morvante Database format now. It "
                                   "is recommended to make a backup of the database before "
                                   "continuing."));
    // Without repair events the wait window shows the progress.
    EXPECT_THAT(windows,
                ElementsAre("start Repairing Database...", "finish, progress reported: 1"));
    ASSERT_TRUE(database.Connected());
    EXPECT_FALSE(database.EngineSession().NeedsRepair());
    EXPECT_THAT(TableValues(database.EngineSession(), "Beta"), ElementsAre("1", "2", "3"));
}

TEST_F(DatabaseRebuild, RepairRefusedAtOpenLeavesTheFileAsItWas) {
    MarkNotClosedCorrectly(file);
    // Taken after the marking, so the mark itself is part of what must survive.
    const auto before = ReadAll(file);
    database.OnNeedRepair = [](TABSDatabase&, bool& doRepair) { doRepair = false; };
    database.Open();
    EXPECT_TRUE(database.EngineSession().NeedsRepair());
    database.Close();
    // Compared only after Close, so that anything written by opening or closing the file would be
    // caught too.
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(DatabaseRebuild, RepairAskedForDirectlyFixesTheFileWithoutAWindowInSilentMode) {
    MarkNotClosedCorrectly(file);
    std::vector<std::string> windows;
    // The factory is installed although no window is expected; without it the empty list would say
    // nothing about SilentMode.
    dialogs->makeWaitWindow = [&] { return std::make_unique<RecordingWaitWindow>(windows); };
    database.SetSilentMode(true);
    ASSERT_TRUE(database.RepairDatabase());
    EXPECT_THAT(windows, IsEmpty());
    database.Open();
    EXPECT_FALSE(database.EngineSession().NeedsRepair());
    EXPECT_THAT(TableValues(database.EngineSession(), "Alpha"),
                ElementsAre("1", "2", "3", "4", "5"));
}

TEST_F(DatabaseRebuild, RebuildsRefuseAConnectedDatabase) {
    database.Open();
    // The prefix is the component's name, not its database name "Data".
    const std::string refused = "ABSDatabase1: Cannot perform this operation on an open database";
    // The four calls check the connection before they build a request, so the refusal comes before
    // the file is probed or any event runs.
    EXPECT_EQ(DatabaseErrorOf([&] { database.RepairDatabase(); }), refused);
    EXPECT_EQ(DatabaseErrorOf([&] { database.CompactDatabase(); }), refused);
    EXPECT_EQ(DatabaseErrorOf([&] { database.ChangePassword("x", 6); }), refused);
    EXPECT_EQ(DatabaseErrorOf([&] { database.ChangeDatabaseSettings(8192, 8, "", 0); }), refused);
}

TEST_F(DatabaseRebuild, ChangePasswordOpensWithTheNewPasswordOnly) {
    bool before = false, after = false;
    int reports = 0;
    database.BeforeChangePassword = [&](TABSDatabase&) { before = true; };
    database.OnChangePasswordProgress = [&](TABSDatabase&, int, bool&) { ++reports; };
    database.AfterChangePassword = [&](TABSDatabase&) { after = true; };
    ASSERT_TRUE(database.ChangePassword("secret", 6));
    // The number of progress reports is left open; one is enough.
    EXPECT_TRUE(before && after && reports > 0);
    // No password is set here: a successful change stores the new one in the component, which is
    // why this opens.
    database.Open();
    EXPECT_EQ(database.EncryptionAlgorithm(), 6);
    EXPECT_THAT(TableValues(database.EngineSession(), "Alpha"),
                ElementsAre("1", "2", "3", "4", "5"));
    database.Close();

    // A second component is needed because the first now holds the new password. This one was
    // never given any.
    TABSDatabase old(nullptr, "Old");
    old.SetDatabaseName("OldPassword");
    old.SetDatabaseFileName(file);
    old.SetSilentMode(true);
    EXPECT_EQ(NativeErrorOf([&] { old.Open(); }), 30445);
}

TEST_F(DatabaseRebuild, ChangeSettingsAndCompactKeepTheData) {
    ASSERT_TRUE(database.ChangeDatabaseSettings(8192, 16, "", 0));
    database.Open();
    EXPECT_EQ(database.PageSize(), 8192);
    EXPECT_EQ(database.PagesPerExtent(), 16);
    database.Close();

    // Compaction keeps the file's settings, whatever the component holds.
    database.SetPageSize(4096);
    // At this point the component says 4096 and the file 8192. The probe in rebuildRequest reads
    // the file and its value replaces the component's in the request.
    ASSERT_TRUE(database.CompactDatabase());
    EXPECT_THAT(database.RebuildLog(), IsEmpty());
    database.Open();
    EXPECT_EQ(database.PageSize(), 8192);
    EXPECT_THAT(TableValues(database.EngineSession(), "Beta"), ElementsAre("1", "2", "3"));
}

TEST_F(DatabaseRebuild, StoppedRebuildKeepsTheFileAndShowsItsLog) {
    const auto before = ReadAll(file);
    std::vector<std::string> warnings;
    dialogs->showMessage = [&](std::string_view text, TABSMessageKind) {
        warnings.emplace_back(text);
    };
    // The first report already asks to stop, so the rebuild ends without success.
    database.OnCompactProgress = [](TABSDatabase&, int, bool& resume) { resume = false; };
    EXPECT_FALSE(database.CompactDatabase());
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_FALSE(database.RebuildLog().empty());
    // The list must hold one entry equal to the stored log, which shows that the log is displayed
    // once and unaltered.
    EXPECT_THAT(warnings, ElementsAre(database.RebuildLog()));

    // In SilentMode the log is kept but not shown.
    warnings.clear();
    database.SetSilentMode(true);
    // The stopping handler is still in place, so this run fails like the first and differs only in
    // SilentMode.
    EXPECT_FALSE(database.CompactDatabase());
    EXPECT_THAT(warnings, IsEmpty());
}

}  // namespace
}  // namespace kvarnis::engine
