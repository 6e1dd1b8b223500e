#include "app/password/password_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "app/password/test_support.h"
#include "platform/os/ini_file.h"

namespace kvarnis::app {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::TestFolder;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

unsigned mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::string hexOf(std::string_view bytes, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    return out;
}

std::string base64Of(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += kAlphabet[(v >> shift) & 63];
    }
    // The full groups are enough to find the password's encoding inside a longer text.
    return out;
}

class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentVariable() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(PasswordStore, NothingStoredReadsAsTheEmptyPassword) {
    TestFolder temp;
    // No folder, an empty file, a file with other keys only.
    writeText(temp.store("empty") / "registry.ini", "");
    writeText(temp.store("other") / "registry.ini", "[Wing]\nValue=x\n[Wing\\StrKey]\nName=y\n");
    for (const fs::path& folder : {temp.store("none"), temp.store("empty"), temp.store("other")}) {
        const StoredPassword stored = PasswordStore(folder).read();
        EXPECT_FALSE(stored.isSet()) << folder;
        EXPECT_TRUE(stored.matches("")) << folder;
        EXPECT_FALSE(stored.matches("x")) << folder;
    }
    EXPECT_FALSE(fs::exists(temp.store("none"))) << "reading makes no folder";
}

TEST(PasswordStore, KeepsTheHashUnderTheKeyPathAndNeverThePassword) {
    TestFolder temp;
    int install = 0;
    for (const std::string password :
         {"Secret", "Пароль", "Zq9!", "correct horse battery staple"}) {
        const PasswordStore store(temp.store("install" + std::to_string(++install)));
        store.write(password);
        const std::string text = readText(store.file());
        const os::IniFile ini(store.file());
        EXPECT_EQ(ini.sections(), std::vector<std::string>{"Wing\\StrKey"});
        EXPECT_TRUE(ini.readString("Wing\\StrKey", "Value").starts_with("pbkdf2-sha256$"));
        EXPECT_EQ(text.find(password), std::string::npos) << text;
        for (bool upper : {false, true}) {
            EXPECT_EQ(text.find(hexOf(password, upper)), std::string::npos) << text;
        }
        EXPECT_EQ(text.find(base64Of(password)), std::string::npos) << text;
        EXPECT_TRUE(store.read().matches(password));
        EXPECT_FALSE(store.read().matches(""));
    }
}

TEST(PasswordStore, TwoInstallsWithTheSamePasswordStoreDifferentTexts) {
    TestFolder temp;
    const PasswordStore first(temp.store("first")), second(temp.store("second"));
    first.write("одинаковый");
    second.write("одинаковый");
    EXPECT_NE(readText(first.file()), readText(second.file()));
    EXPECT_TRUE(first.read().matches("одинаковый"));
    EXPECT_TRUE(second.read().matches("одинаковый"));
}

TEST(PasswordStore, WritesAPrivateFileInAPrivateFolder) {
    TestFolder temp;
    // A new folder (with a missing parent), and an existing file and folder that others could read.
    writeText(temp.store("open") / "registry.ini", "[Other]\nKey=1\n");
    ::chmod(temp.store("open").c_str(), 0755);
    ::chmod((temp.store("open") / "registry.ini").c_str(), 0644);
    for (const fs::path& folder : {temp.path() / "parent" / "Kvarnis", temp.store("open")}) {
        const PasswordStore store(folder);
        store.write("p");
        EXPECT_EQ(mode(folder), 0700u) << folder;
        EXPECT_EQ(mode(store.file()), 0600u) << folder;
    }
    EXPECT_EQ(os::IniFile(temp.store("open") / "registry.ini").readString("Other", "Key"), "1")
        << "other sections are kept";
}

TEST(PasswordStore, ALaterWriteReplacesTheEarlierPassword) {
    TestFolder temp;
    const PasswordStore store(temp.store());
    store.write("first");
    store.write("");
    EXPECT_TRUE(store.read().isSet());
    EXPECT_TRUE(store.read().matches(""));
    EXPECT_FALSE(store.read().matches("first"));
}

TEST(PasswordStore, AFailedWriteSaysSoInRussianAndKeepsThePreviousPassword) {
    TestFolder temp;
    const PasswordStore store(temp.store());
    store.write("old");
    const std::string before = readText(store.file());
    {
        FileSizeLimit limit;
        try {
            store.write("new");
            ADD_FAILURE() << "the write went through";
        } catch (const PasswordStoreError& e) {
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with("Новый пароль не сохранен")) << message;
            EXPECT_NE(message.find(store.file().string()), std::string::npos) << message;
            EXPECT_NE(message.find("Действует прежний пароль"), std::string::npos) << message;
        }
    }
    EXPECT_EQ(readText(store.file()), before);
    EXPECT_TRUE(store.read().matches("old"));
    EXPECT_FALSE(store.read().matches("new"));
}

TEST(PasswordStore, AFolderThatCannotBeMadeIsReported) {
    TestFolder temp;
    writeText(temp.path() / "file", "not a folder");
    for (const fs::path& folder : {temp.path() / "file", temp.path() / "file" / "Kvarnis"}) {
        EXPECT_THROW(
            {
                try {
                    PasswordStore(folder).write("x");
                } catch (const PasswordStoreError& e) {
                    EXPECT_TRUE(std::string(e.what()).starts_with("Новый пароль не сохранен"))
                        << e.what();
                    throw;
                }
            },
            PasswordStoreError)
            << folder;
    }
}

TEST(PasswordStore, ADamagedValueOrAnUnreadableFileLetsNobodyIn) {
    TestFolder temp;
    writeText(temp.store("plain") / "registry.ini", "[Wing\\StrKey]\nValue=Secret\n");
    writeText(temp.store("cut") / "registry.ini",
              "[Wing\\StrKey]\nValue=pbkdf2-sha256$600000$00\n");
    fs::create_directories(temp.store("folder") / "registry.ini");  // a folder where the file goes
    for (const char* name : {"plain", "cut", "folder"})
        EXPECT_THROW(PasswordStore(temp.store(name)).read(), PasswordStoreError) << name;
    try {
        PasswordStore(temp.store("plain")).read();
    } catch (const PasswordStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("поврежден"), std::string::npos) << e.what();
    }
}

TEST(PasswordStore, RemovesTheSoftwareKeyBelowWingAndNothingElse) {
    TestFolder temp;
    const PasswordStore store(temp.store());
    store.write("kept");
    {
        os::IniFile ini(store.file());
        ini.writeString("Wing\\Software\\Wing", "A", "1");
        ini.writeString("wing\\software\\wing\\Deeper", "B", "2");
        ini.writeString("Wing\\Software\\Wings", "C", "3");
        ini.writeString("Wing\\Software", "D", "4");
        ini.save();
    }
    store.removeSoftwareKey();
    EXPECT_EQ(
        os::IniFile(store.file()).sections(),
        (std::vector<std::string>{"Wing\\StrKey", "Wing\\Software\\Wings", "Wing\\Software"}));
    EXPECT_EQ(mode(store.file()), 0600u);
    EXPECT_TRUE(store.read().matches("kept"));

    // Nothing to remove, no file, a folder that is a file: quietly nothing.
    store.removeSoftwareKey();
    PasswordStore(temp.store("none")).removeSoftwareKey();
    EXPECT_FALSE(fs::exists(temp.store("none")));
    writeText(temp.path() / "file", "x");
    PasswordStore(temp.path() / "file").removeSoftwareKey();
}

TEST(PasswordStore, LivesInTheUsersConfigurationFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    for (const Case& c : {Case{"/cfg", "/home/u", "/cfg/Kvarnis"},
                          Case{nullptr, "/home/u", "/home/u/.config/Kvarnis"},
                          Case{"", "/home/u", "/home/u/.config/Kvarnis"},
                          Case{"relative/cfg", "/home/u", "/home/u/.config/Kvarnis"}}) {
        EnvironmentVariable xdg("XDG_CONFIG_HOME", c.xdg);
        EnvironmentVariable home("HOME", c.home);
        EXPECT_EQ(PasswordStore::defaultFolder(), fs::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    }
    EXPECT_EQ(PasswordStore(fs::path("/cfg/Kvarnis")).file(),
              fs::path("/cfg/Kvarnis/registry.ini"));
}

}  // namespace
}  // namespace kvarnis::app
