#pragma once
// A salted password hash and its text form. The password itself is never kept:
// only a PBKDF2-HMAC-SHA256 key derived from it with a random salt.
//
// Text form (one line, lower-case hexadecimal):
//
//   pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>
//
//   field       | size
//   ------------|-------------------------------------------------------------
//   iterations  | decimal, kMinIterations..kMaxIterations (written: kIterations)
//   salt        | kSaltBytes..kMaxSaltBytes bytes (written: kSaltBytes, from a CSPRNG)
//   hash        | kHashBytes bytes, PBKDF2-HMAC-SHA256 of the UTF-8 password
//
// Checking an entry derives the key again with the stored salt and iteration
// count and compares the two keys in constant time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::app {

class PasswordHash {
  public:
    static constexpr std::string_view kScheme = "pbkdf2-sha256";
    static constexpr std::uint32_t kIterations = 600'000;
    static constexpr std::uint32_t kMinIterations = 1;
    // Bounds the work a damaged or hostile value can ask for at every start.
    static constexpr std::uint32_t kMaxIterations = 50'000'000;
    static constexpr std::size_t kSaltBytes = 16;
    static constexpr std::size_t kMaxSaltBytes = 64;
    static constexpr std::size_t kHashBytes = 32;

    // Hashes `password` (UTF-8) with a fresh random salt.
    static PasswordHash make(std::string_view password, std::uint32_t iterations = kIterations);
    // Reads the text form; nothing when it is not exactly that form.
    static std::optional<PasswordHash> parse(std::string_view text);

    // The text form, as stored.
    std::string text() const;
    // Whether `entry` (UTF-8) is the password this hash was made from.
    // Case-sensitive; the keys compare in constant time.
    bool matches(std::string_view entry) const;

    std::uint32_t iterations() const noexcept { return iterations_; }
    const std::vector<std::uint8_t>& salt() const noexcept { return salt_; }

  private:
    PasswordHash(std::uint32_t iterations, std::vector<std::uint8_t> salt,
                 std::vector<std::uint8_t> hash)
        : iterations_(iterations), salt_(std::move(salt)), hash_(std::move(hash)) {}

    std::uint32_t iterations_;
    std::vector<std::uint8_t> salt_;
    std::vector<std::uint8_t> hash_;
};

// What the store holds: a hash, or nothing, which stands for the empty password.
class StoredPassword {
  public:
    StoredPassword() = default;  // nothing stored: the empty password
    explicit StoredPassword(PasswordHash hash) : hash_(std::move(hash)) {}

    bool isSet() const noexcept { return hash_.has_value(); }
    bool matches(std::string_view entry) const;

  private:
    std::optional<PasswordHash> hash_;
};

}  // namespace kvarnis::app
