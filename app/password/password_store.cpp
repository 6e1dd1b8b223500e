#include "app/password/password_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/os/ini_file.h"
#include "platform/os/os_error.h"

namespace kvarnis::app {

namespace fs = std::filesystem;

namespace {

const std::string kSectionName(PasswordStore::kSection);
const std::string kValueKey(PasswordStore::kValueName);

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

[[noreturn]] void failWrite(const fs::path& file, const std::string& reason) {
    throw PasswordStoreError("Новый пароль не сохранен: не удается записать файл " + quoted(file) +
                             ": " + reason + ". Действует прежний пароль.");
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Key names compare ignoring ASCII case, as the INI file's names do.
bool startsWithName(std::string_view name, std::string_view prefix) {
    if (name.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (asciiLower(name[i]) != asciiLower(prefix[i])) return false;
    return true;
}

// Makes the folder (0700) and, when missing, an empty private file, so that
// the INI writer, which keeps the permissions of the file it replaces, writes
// a 0600 file. Rights are only ever taken away here: a folder the user made
// read-only stays read-only.
void preparePrivateFile(const fs::path& folder, const fs::path& file) {
    std::error_code ec;
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    if (ec) failWrite(file, os::systemReason(ec.value()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        failWrite(file, os::systemReason(errno));
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) failWrite(file, os::systemReason(errno));
    if (!S_ISDIR(info.st_mode)) failWrite(file, os::systemReason(ENOTDIR));
    if ((info.st_mode & 077) != 0) ::chmod(folder.c_str(), info.st_mode & 0700);

    if (::stat(file.c_str(), &info) == 0) {
        if ((info.st_mode & 07777) != 0600) ::chmod(file.c_str(), 0600);
        return;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        failWrite(file, os::systemReason(errno));
    }
}

}  // namespace

PasswordStore::PasswordStore(fs::path folder) : folder_(std::move(folder)) {}

fs::path PasswordStore::defaultFolder() {
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && fs::path(xdg).is_absolute()) {
        config = xdg;
    } else {
        fs::path home;
        if (const char* env = std::getenv("HOME"); env && *env) {
            home = env;
        } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
            home = user->pw_dir;
        }
        if (home.empty())
            throw PasswordStoreError(
                "Не удается найти папку пользователя для хранения пароля программы");
        config = home / ".config";
    }
    return config / "Kvarnis";
}

StoredPassword PasswordStore::read() const {
    std::string value;
    bool present = false;
    try {
        const os::IniFile ini(file());
        present = ini.hasKey(kSectionName, kValueKey);
        if (present) value = ini.readString(kSectionName, kValueKey);
    } catch (const os::OsError& e) {
        throw PasswordStoreError(std::string("Не удается прочитать сохраненный пароль: ") +
                                 e.what());
    }
    if (!present) return StoredPassword();
    std::optional<PasswordHash> hash = PasswordHash::parse(value);
    if (!hash)
        throw PasswordStoreError("Сохраненный пароль в файле " + quoted(file()) +
                                 " поврежден; вход в программу невозможен");
    return StoredPassword(std::move(*hash));
}

void PasswordStore::write(std::string_view password) const {
    const fs::path path = file();
    try {
        preparePrivateFile(folder_, path);
        os::IniFile ini(path);
        ini.writeString(kSectionName, kValueKey, PasswordHash::make(password).text());
        ini.save();
    } catch (const os::OsError& e) {
        throw PasswordStoreError(std::string("Новый пароль не сохранен: ") + e.what() +
                                 ". Действует прежний пароль.");
    }
}

void PasswordStore::removeSoftwareKey() const noexcept {
    try {
        const fs::path path = file();
        if (!fs::exists(path)) return;
        os::IniFile ini(path);
        const std::string below = std::string(kSoftwareSection) + "\\";
        bool removed = false;
        for (const std::string& name : ini.sections()) {
            if ((name.size() == kSoftwareSection.size() &&
                 startsWithName(name, kSoftwareSection)) ||
                startsWithName(name, below)) {
                ini.eraseSection(name);
                removed = true;
            }
        }
        if (!removed) return;
        preparePrivateFile(folder_, path);
        ini.save();
    } catch (...) {
        // The clean-up is a courtesy; a store that cannot be changed keeps the key.
    }
}

}  // namespace kvarnis::app
