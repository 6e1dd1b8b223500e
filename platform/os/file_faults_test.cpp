#include "platform/os/file_faults.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/os/file.h"
#include "platform/os/os_error.h"

namespace kvarnis::os {
namespace {

class FileFaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = temporaryDirectory() / ("kvarnis-faults-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string read(const std::filesystem::path& p) {
        File f = File::open(p, Access::ReadOnly);
        std::string s(f.size(), '\0');
        f.readExactAt(0, s.data(), s.size());
        return s;
    }
    std::filesystem::path dir_;
};

TEST_F(FileFaultsTest, PowerCutKeepsWhatWasFlushedAndSyncedOnly) {
    const auto kept = dir_ / "kept", fresh = dir_ / "fresh", gone = dir_ / "gone";
    {
        File g = File::create(gone);
        g.writeAt(0, "old", 3);
        g.flush();
    }
    syncFolder(dir_);
    FileFaults faults;
    {
        File k = File::create(kept);
        k.writeAt(0, "abcdef", 6);
        k.flushData();
        syncFolder(dir_);
        k.writeAt(2, "XY", 2);       // not flushed: undone
        k.writeAt(6, "tail", 4);     // growth not flushed: undone
        File f = File::create(fresh);  // its name never synced: gone
        f.writeAt(0, "x", 1);
        f.flush();
    }
    removeFile(gone);  // removal never synced: back
    faults.PowerCut();
    EXPECT_EQ(read(kept), "abcdef");
    EXPECT_FALSE(fileExists(fresh));
    ASSERT_TRUE(fileExists(gone));
    EXPECT_EQ(read(gone), "old");
}

TEST_F(FileFaultsTest, PlansFailTheNthChange) {
    const auto path = dir_ / "f";
    File f = File::create(path);
    {
        FileFaults faults;
        faults.FailAt(2, ENOSPC);
        f.writeAt(0, "aaaa", 4);
        try {
            f.writeAt(4, "bbbb", 4);
            FAIL() << "the second write should fail";
        } catch (const OsError& e) {
            EXPECT_EQ(e.systemCode(), ENOSPC);
        }
        f.writeAt(4, "cccc", 4);  // the plan failed one operation only
        EXPECT_EQ(read(path), "aaaacccc");
    }
    {
        FileFaults faults;
        faults.CutShortAt(2);
        f.flush();
        EXPECT_THROW(f.writeAt(0, "dddd", 4), OsError);
        EXPECT_TRUE(faults.Stopped());
        EXPECT_THROW(f.flush(), OsError);  // stopped: nothing more is stored
        EXPECT_EQ(read(path), "ddaacccc");
    }
}

}  // namespace
}  // namespace kvarnis::os
