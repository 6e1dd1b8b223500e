#include "platform/os/file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/os_error.h"

namespace kvarnis::os {
namespace {

class FileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kvarnis-file-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

// The message names the file and the reason, and the errno is kept.
void expectOsError(const std::function<void()>& action, int code, const std::string& fragment) {
    try {
        action();
        FAIL() << "no OsError";
    } catch (const OsError& e) {
        EXPECT_EQ(e.systemCode(), code) << e.what();
        EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
}

TEST_F(FileTest, WritesReadsAndReopens) {
    const auto path = dir_ / "данные.dat";
    {
        File f = File::create(path);
        EXPECT_TRUE(f.isOpen());
        EXPECT_EQ(f.path(), path);
        f.writeAt(10, "hello", 5);  // a gap before the data reads as zeros
        EXPECT_EQ(f.size(), 15u);
        f.flush();
    }
    File f = File::open(path, Access::ReadOnly);
    char buf[20];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(f.readAt(8, buf, sizeof buf), 7u);  // short only at the end
    EXPECT_EQ(std::string(buf, 7), std::string("\0\0hello", 7));
    EXPECT_EQ(f.readAt(100, buf, 4), 0u);
    EXPECT_THROW(f.readExactAt(12, buf, 4), OsError);
    f.readExactAt(10, buf, 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
}

TEST_F(FileTest, PiecesFillInOrderAcrossTransfersAndStopAtTheEnd) {
    File f = File::create(dir_ / "pieces.dat");
    std::string bytes(3000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    f.writeAt(0, bytes.data(), bytes.size());
    // More pieces than one system call takes, of uneven sizes, one of them
    // empty and one buffer used twice.
    std::vector<char> out(2 * bytes.size(), '#');
    std::vector<File::Piece> pieces;
    std::size_t at = 0;
    for (int i = 0; at < 2500; ++i) {
        const std::size_t size = i == 7 ? 0 : 1 + i % 3;
        pieces.push_back({out.data() + at, size});
        at += size;
    }
    char twice[4];
    pieces.push_back({twice, 4});
    pieces.push_back({twice, 4});
    pieces.push_back({out.data() + at + 8, 1000});  // past the end of the file
    ASSERT_GT(pieces.size(), 1024u);
    EXPECT_EQ(f.readPiecesAt(0, pieces), bytes.size());
    EXPECT_EQ(std::string(out.data(), at), bytes.substr(0, at));
    EXPECT_EQ(std::string(twice, 4), bytes.substr(at + 4, 4));
    EXPECT_EQ(std::string(out.data() + at + 8, bytes.size() - at - 8), bytes.substr(at + 8));
    EXPECT_EQ(out[bytes.size()], '#');
}

TEST_F(FileTest, TruncateAndCreateTruncates) {
    const auto path = dir_ / "t.dat";
    File f = File::create(path);
    f.writeAt(0, "abcdef", 6);
    f.truncate(2);
    EXPECT_EQ(f.size(), 2u);
    f.truncate(4096);
    EXPECT_EQ(f.size(), 4096u);
    f.close();
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(File::create(path).size(), 0u);
}

TEST_F(FileTest, ErrorsNameFileAndReason) {
    const auto missing = dir_ / "нет.dat";
    expectOsError([&] { File::open(missing); }, ENOENT,
                  "Не удается открыть файл \"" + missing.string() + "\": файл не найден");
    // A folder is not a file, whether asked for reading or writing.
    expectOsError([&] { File::open(dir_, Access::ReadOnly); }, EISDIR, "это папка, а не файл");
    expectOsError([&] { File::open(dir_, Access::ReadWrite); }, EISDIR, "это папка, а не файл");

    const auto existing = dir_ / "есть.dat";
    File::create(existing);
    expectOsError([&] { File::create(existing, true); }, EEXIST, "файл уже существует");
    expectOsError([&] { File::create(dir_ / "нет" / "x.dat"); }, ENOENT, "Не удается создать файл");

    if (::geteuid() != 0) {  // root reads everything
        std::filesystem::permissions(existing, std::filesystem::perms::none);
        expectOsError([&] { File::open(existing); }, EACCES, "доступ запрещен");
    }
}

TEST_F(FileTest, MoveTransfersHandle) {
    File a = File::create(dir_ / "m.dat");
    a.writeAt(0, "z", 1);
    File b = std::move(a);
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(b.size(), 1u);
    File c;
    c = std::move(b);
    EXPECT_EQ(c.size(), 1u);
}

TEST_F(FileTest, TemporaryFileLeavesNothingBehind) {
    {
        File t = File::createTemporary(dir_);
        t.writeAt(0, "secret", 6);
        char buf[6];
        t.readExactAt(0, buf, 6);
        EXPECT_EQ(std::string(buf, 6), "secret");
        EXPECT_TRUE(std::filesystem::is_empty(dir_));  // no name while open either
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    File inSystemFolder = File::createTemporary();
    EXPECT_TRUE(inSystemFolder.isOpen());
    EXPECT_THROW(File::createTemporary(dir_ / "нет"), OsError);
}

// One row per lock situation: what the first handle holds, what the second asks for.
struct LockCase {
    const char* name;
    std::uint64_t heldPos, heldLen;
    LockKind heldKind;
    std::uint64_t askPos, askLen;
    LockKind askKind;
    bool granted;
};

TEST_F(FileTest, LocksOfTwoHandlesExcludeEachOther) {
    const auto path = dir_ / "lock.dat";
    File::create(path);
    const LockCase cases[] = {
        {"shared+shared", 0, 10, LockKind::Shared, 0, 10, LockKind::Shared, true},
        {"shared+exclusive", 0, 10, LockKind::Shared, 5, 10, LockKind::Exclusive, false},
        {"exclusive+shared", 0, 10, LockKind::Exclusive, 9, 1, LockKind::Shared, false},
        {"exclusive+exclusive overlap", 100, 10, LockKind::Exclusive, 95, 6, LockKind::Exclusive,
         false},
        {"disjoint, touching", 0, 10, LockKind::Exclusive, 10, 10, LockKind::Exclusive, true},
        {"far beyond the end", 0x7FFFFFFF00ull, 1, LockKind::Exclusive, 0x7FFFFFFF00ull, 1,
         LockKind::Exclusive, false},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        File a = File::open(path);
        File b = File::open(path);
        ASSERT_TRUE(a.tryLock(c.heldPos, c.heldLen, c.heldKind));
        EXPECT_EQ(b.tryLock(c.askPos, c.askLen, c.askKind), c.granted);
    }
}

TEST_F(FileTest, UnlockAndCloseReleaseLocks) {
    const auto path = dir_ / "lock.dat";
    File::create(path);
    File a = File::open(path);
    File b = File::open(path, Access::ReadOnly);

    ASSERT_TRUE(a.tryLock(0, 100));
    EXPECT_FALSE(b.tryLock(50, 1, LockKind::Shared));
    a.unlock(0, 50);  // the rest stays locked
    EXPECT_TRUE(b.tryLock(10, 1, LockKind::Shared));
    EXPECT_FALSE(b.tryLock(60, 1, LockKind::Shared));

    EXPECT_TRUE(b.isLockedElsewhere(60, 1, LockKind::Shared));
    EXPECT_FALSE(b.isLockedElsewhere(0, 50));  // its own shared lock does not count
    EXPECT_TRUE(a.isLockedElsewhere(10, 1));   // b's shared lock stops a writer
    EXPECT_FALSE(a.isLockedElsewhere(10, 1, LockKind::Shared));
    EXPECT_FALSE(a.isLockedElsewhere(60, 40));  // a's own lock

    a.close();
    EXPECT_FALSE(b.isLockedElsewhere(0, 100));
    EXPECT_TRUE(b.tryLock(0, 100, LockKind::Shared));
    b.unlock(0, 100);
    EXPECT_THROW(b.tryLock(0, 1, LockKind::Exclusive), OsError);  // needs write access

    // A moved handle keeps its locks; the source no longer owns them.
    File c = File::open(path);
    ASSERT_TRUE(c.tryLock(0, 1));
    File d = std::move(c);
    File e = File::open(path);
    EXPECT_FALSE(e.tryLock(0, 1));
    d.close();
    EXPECT_TRUE(e.tryLock(0, 1));
}

TEST_F(FileTest, HelpersExistRemoveExecutable) {
    const auto path = dir_ / "r.dat";
    EXPECT_FALSE(fileExists(path));
    File::create(path);
    EXPECT_TRUE(fileExists(path));
    EXPECT_FALSE(fileExists(dir_));
    removeFile(path);
    EXPECT_FALSE(fileExists(path));
    removeFile(path);  // missing is fine
    EXPECT_THROW(removeFile(dir_), OsError);

    File::create(path);
    EXPECT_FALSE(isReadOnlyFile(path));
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_TRUE(isReadOnlyFile(path));  // also for root, who could still write it
    EXPECT_FALSE(isReadOnlyFile(dir_ / "missing"));
    EXPECT_TRUE(std::filesystem::is_directory(temporaryDirectory()));

    const auto exeDir = executableDirectory();
    EXPECT_TRUE(std::filesystem::is_directory(exeDir));
    EXPECT_TRUE(std::filesystem::exists(exeDir / "os_test"));
}

}  // namespace
}  // namespace kvarnis::os
