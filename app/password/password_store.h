#pragma once
// Where the entry password lives: the value "Value" under the key path
// Wing\StrKey of the program's registry file, an INI file in the user's
// configuration folder. It holds the salted hash of PasswordHash, never the
// password itself.
//
//   file     <config>/Kvarnis/registry.ini, <config> being $XDG_CONFIG_HOME when
//            it is an absolute path, ~/.config otherwise
//   section  [Wing\StrKey]
//   key      Value=pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>
//
// No file, no section or no key: the password is empty. The folder is kept
// 0700 and the file 0600; the file is replaced whole through a temporary file
// renamed over it, so a failed write leaves the previous password in force.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/password/password_hash.h"

namespace kvarnis::app {

// A failure to read or write the store; the message is Russian and complete,
// ready for a message box.
class PasswordStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class PasswordStore {
  public:
    static constexpr std::string_view kFileName = "registry.ini";
    static constexpr std::string_view kSection = "Wing\\StrKey";
    static constexpr std::string_view kValueName = "Value";
    // A key below Wing that the program removes when the entry dialog closes.
    static constexpr std::string_view kSoftwareSection = "Wing\\Software\\Wing";

    // The store in `folder` (the file kFileName there).
    explicit PasswordStore(std::filesystem::path folder);

    // <config>/Kvarnis as described above. Throws PasswordStoreError when the
    // user has no home folder to put it in.
    static std::filesystem::path defaultFolder();

    const std::filesystem::path& folder() const noexcept { return folder_; }
    std::filesystem::path file() const { return folder_ / kFileName; }

    // The stored hash; an empty StoredPassword when nothing is stored.
    // Throws PasswordStoreError when the file cannot be read or the value is
    // not a hash of the written form.
    StoredPassword read() const;

    // Stores the hash of `password` (UTF-8) with a fresh salt, keeping the
    // file's other sections. Throws PasswordStoreError when it cannot be
    // written; the stored value is then unchanged.
    void write(std::string_view password) const;

    // Removes the section kSoftwareSection and the sections below it, when
    // there are any. Failures are ignored.
    void removeSoftwareKey() const noexcept;

  private:
    std::filesystem::path folder_;
};

}  // namespace kvarnis::app
