// Commits under failure: a crash or a power cut at every change a small
// workload makes to its files, a full disk in the middle of a commit, a
// journal left by a process that died or that belongs to another file, and
// pages taken by transactions that never committed.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "dbengine/storage/damaged_file_walk.h"
#include "dbengine/storage/database_file_check.h"
#include "dbengine/storage/disk_database_data.h"
#include "dbengine/storage/durability/crash_writer.h"
#include "dbengine/storage/journal/rollback_journal.h"
#include "dbengine/storage/storage_test_support.h"
#include "platform/os/file_faults.h"

namespace kvarnis::engine {
namespace {

using crash::ChangeCounterOf;
using crash::CreateTrialDatabase;
using crash::WriteOperations;

constexpr std::uint32_t kOperations = 4;
constexpr std::uint64_t kSeed = 7;

// Collects the recovery messages of the engine while it lives.
struct Notices {
    Notices() {
        SetJournalNoticeHandler([this](const std::string& m) { messages.push_back(m); });
    }
    ~Notices() { SetJournalNoticeHandler({}); }
    std::string All() const {
        std::string all;
        for (const auto& m : messages) all += m + "\n";
        return all;
    }
    std::vector<std::string> messages;
};

// Runs the workload; returns the operations reported committed before it stopped.
std::uint32_t runWorkload(const std::string& file) {
    std::uint32_t committed = 0;
    try {
        WriteOperations(file, kSeed, kOperations, [&](std::uint32_t k) { committed = k; });
    } catch (const std::exception&) {
    }
    return committed;
}

void expectCleanWith(const std::string& file, std::uint32_t committed, bool mayHoldNext,
                     const std::string& what) {
    const DamagedFileWalk walk = WalkDatabaseFile(file, "");
    EXPECT_TRUE(walk.Clean()) << what << ": "
                              << (walk.failures.empty() ? std::string("check problems")
                                                        : walk.failures.front())
                              << (walk.needsRepair ? " (needs repair)" : "");
    const auto report = CheckDatabaseFile(file, "");
    EXPECT_THAT(report.problems, ::testing::IsEmpty()) << what;
    const std::int64_t counter = ChangeCounterOf(file);
    EXPECT_GE(counter, committed) << what << ": a reported commit was lost";
    EXPECT_LE(counter, committed + (mayHoldNext ? 1 : 0)) << what;
    EXPECT_FALSE(os::fileExists(TABSRollbackJournal::PathFor(file))) << what;
}

enum class Fault { Crash, PowerCut, TornWriteAndPowerCut, DiskFull };
const char* faultName(Fault f) {
    switch (f) {
        case Fault::Crash: return "crash";
        case Fault::PowerCut: return "power cut";
        case Fault::TornWriteAndPowerCut: return "torn write, power cut";
        case Fault::DiskFull: return "disk full";
    }
    return "";
}

TEST(JournalRecoveryTest, LastCommittedStateSurvivesAFaultAtEveryChange) {
    TempFolder dir;
    Notices notices;
    const std::string file = dir.File("db");
    CreateTrialDatabase(file);
    std::uint64_t changes = 0;
    {
        os::FileFaults faults;
        ASSERT_EQ(runWorkload(file), kOperations);
        changes = faults.Count();
    }
    ASSERT_GT(changes, 0u);
    for (Fault fault : {Fault::Crash, Fault::PowerCut, Fault::TornWriteAndPowerCut,
                        Fault::DiskFull}) {
        for (std::uint64_t n = 1; n <= changes; ++n) {
            const std::string what = std::string(faultName(fault)) + " at change " +
                                     std::to_string(n);
            CreateTrialDatabase(file);
            std::uint32_t committed = 0;
            {
                os::FileFaults faults;
                if (fault == Fault::DiskFull)
                    faults.DiskFullFrom(n);
                else if (fault == Fault::TornWriteAndPowerCut)
                    faults.CutShortAt(n);
                else
                    faults.StopAt(n);
                committed = runWorkload(file);
                if (fault == Fault::PowerCut || fault == Fault::TornWriteAndPowerCut)
                    faults.PowerCut();
            }
            // A full disk fails the commit and leaves the file as it was: the
            // workload stops at the first failure, so nothing beyond `committed`.
            expectCleanWith(file, committed, fault != Fault::DiskFull, what);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST(JournalRecoveryTest, DiskFullInACommitIsAClearErrorAndChangesNothing) {
    TempFolder dir;
    const std::string file = dir.File("db");
    CreateTrialDatabase(file);
    ASSERT_EQ(runWorkload(file), kOperations);
    const auto before = ReadAll(file);
    const std::int64_t counter = ChangeCounterOf(file);
    std::string message;
    {
        os::FileFaults faults;
        faults.DiskFullFrom(1);
        try {
            WriteOperations(file, kSeed + 1, 50, [](std::uint32_t) {});
        } catch (const EABSException& e) {
            message = e.what();
        }
    }
    EXPECT_THAT(message, ::testing::HasSubstr("No space left on device"));
    EXPECT_EQ(ChangeCounterOf(file), counter);
    EXPECT_TRUE(WalkDatabaseFile(file, "").Clean());
    EXPECT_EQ(ReadAll(file), before);
}

// A session that takes pages and rolls back, and one that dies before its
// commit: either way the pages are free again and the file checks clean.
TEST(JournalRecoveryTest, PagesOfATransactionThatNeverCommittedAreFreeAgain) {
    TempFolder dir;
    Notices notices;
    const std::string file = dir.File("db");
    CreateTrialDatabase(file);
    const auto freshReport = CheckDatabaseFile(file, "");
    auto expectNothingTaken = [&](const char* what) {
        const auto report = CheckDatabaseFile(file, "");
        EXPECT_THAT(report.problems, ::testing::IsEmpty()) << what;
        EXPECT_FALSE(report.needsRepair) << what;
        EXPECT_EQ(report.header.totalPageCount - report.freePages,
                  freshReport.header.totalPageCount - freshReport.freePages)
            << what << ": pages are still taken";
    };
    auto takePages = [&](TABSDiskDatabaseData& db) {
        for (int i = 0; i < 300; ++i)
            db.PageManager().ReleasePage(db.PageManager().AddPage(1, kPageTableBlob));
    };
    {
        TABSDiskDatabaseData db(file);
        bool readOnly = false;
        db.Open({}, false, false, readOnly);
        db.AttachSession(1, false);
        takePages(db);
        db.Rollback(1);
        EXPECT_FALSE(db.PageManager().InJournalSpan());
        db.Close();
    }
    expectNothingTaken("rolled back");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TABSDiskDatabaseData db(file);
        bool readOnly = false;
        db.Open({}, false, false, readOnly);
        db.AttachSession(1, false);
        takePages(db);
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    expectNothingTaken("killed before its commit");
}

// A process that dies in the middle of a transaction leaves a hot journal; a
// second process leaves it alone while its writer lives and puts it back
// once the writer is gone, before its own first change.
TEST(JournalRecoveryTest, ASecondProcessRecoversAHotJournalOnceItsWriterIsGone) {
    TempFolder dir;
    Notices notices;
    const std::string file = dir.File("db");
    CreateTrialDatabase(file);
    const std::string journal = TABSRollbackJournal::PathFor(file);
    int ready[2], finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TABSDiskDatabaseData db(file);
        bool readOnly = false;
        db.Open({}, true, false, readOnly);
        db.AttachSession(1, true);
        for (int i = 0; i < 50; ++i)
            db.PageManager().ReleasePage(db.PageManager().AddPage(1, kPageTableBlob));
        char c = 1;
        if (::write(ready[1], &c, 1) != 1) _exit(2);
        (void)::read(finish[0], &c, 1);
        ::kill(::getpid(), SIGKILL);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_TRUE(os::fileExists(journal));

    TABSDiskDatabaseData db(file);
    bool readOnly = false;
    db.Open({}, true, false, readOnly);
    db.AttachSession(1, true);
    EXPECT_TRUE(os::fileExists(journal)) << "the journal of a live writer was touched";
    EXPECT_THAT(notices.messages, ::testing::IsEmpty());

    ASSERT_EQ(::write(finish[1], &c, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    db.PageManager().ReleasePage(db.PageManager().AddPage(1, kPageTableBlob));
    EXPECT_THAT(notices.All(), ::testing::HasSubstr("last committed state"));
    db.Rollback(1);
    db.Close();
    EXPECT_FALSE(os::fileExists(journal));
    EXPECT_THAT(CheckDatabaseFile(file, "").problems, ::testing::IsEmpty());
}

// Leaves `file` as a crash in the middle of a commit leaves it, its journal beside it.
void crashInACommit(const std::string& file) {
    CreateTrialDatabase(file);
    runWorkload(file);
    std::uint64_t changes = 0;
    {
        os::FileFaults faults;
        WriteOperations(file, kSeed + 2, 1, [](std::uint32_t) {});
        changes = faults.Count();
    }
    os::FileFaults faults;
    faults.StopAt(changes - 3);  // past the first page writes, before the journal goes
    runWorkload(file);
}

TEST(JournalRecoveryTest, AJournalOfAnotherFileOrWithDamagedBytesIsNeverApplied) {
    TempFolder dir;
    const std::string file = dir.File("db"), other = dir.File("other");
    const std::string journal = TABSRollbackJournal::PathFor(file);
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"another file's journal",
         [&] {
             crashInACommit(other);
             std::filesystem::copy_file(TABSRollbackJournal::PathFor(other), journal,
                                        std::filesystem::copy_options::overwrite_existing);
             std::filesystem::remove(TABSRollbackJournal::PathFor(other));
         },
         "belongs to another database file"},
        {"damaged header",
         [&] {
             crashInACommit(file);
             std::fstream j(journal, std::ios::in | std::ios::out | std::ios::binary);
             j.seekp(30);
             j.put('\x55');
         },
         "header is damaged"},
        {"not a journal",
         [&] {
             crashInACommit(file);
             std::ofstream(journal, std::ios::binary) << std::string(200, 'x');
         },
         "not a journal file"},
    };
    for (const Case& c : cases) {
        Notices notices;
        CreateTrialDatabase(file);
        runWorkload(file);
        c.spoil();
        const auto before = ReadAll(file);
        {
            TABSDiskPageManager pages;
            bool readOnly = false;
            pages.OpenDatabase(file, {}, false, false, readOnly);
            pages.Close();
        }
        EXPECT_EQ(ReadAll(file), before) << c.name << ": the journal was applied";
        EXPECT_THAT(notices.All(), ::testing::HasSubstr(c.reason)) << c.name;
        EXPECT_THAT(notices.All(), ::testing::HasSubstr("was not applied")) << c.name;
        EXPECT_FALSE(os::fileExists(journal)) << c.name << ": it should be set aside";
        EXPECT_TRUE(os::fileExists(journal + ".ignored")) << c.name;
        std::filesystem::remove(journal + ".ignored");
    }
}

}  // namespace
}  // namespace kvarnis::engine
