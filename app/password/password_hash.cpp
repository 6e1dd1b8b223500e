#include "app/password/password_hash.h"

#include <crypto++/misc.h>
#include <crypto++/osrng.h>
#include <crypto++/pwdbased.h>
#include <crypto++/secblock.h>
#include <crypto++/sha.h>

#include <charconv>

namespace kvarnis::app {

namespace {

CryptoPP::SecByteBlock derive(std::string_view password, const std::vector<std::uint8_t>& salt,
                              std::uint32_t iterations) {
    CryptoPP::SecByteBlock key(PasswordHash::kHashBytes);
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> pbkdf2;
    pbkdf2.DeriveKey(key.data(), key.size(), 0,
                     reinterpret_cast<const CryptoPP::byte*>(password.data()), password.size(),
                     salt.data(), salt.size(), iterations, 0.0);
    return key;
}

void appendHex(std::string& out, const std::uint8_t* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // upper case is not the written form
}

std::optional<std::vector<std::uint8_t>> parseHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

// Splits at '$' into exactly `count` fields.
std::optional<std::vector<std::string_view>> split(std::string_view text, std::size_t count) {
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < count) {
        const std::size_t at = text.find('$');
        if (at == std::string_view::npos) return std::nullopt;
        fields.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    if (text.find('$') != std::string_view::npos) return std::nullopt;
    fields.push_back(text);
    return fields;
}

}  // namespace

PasswordHash PasswordHash::make(std::string_view password, std::uint32_t iterations) {
    std::vector<std::uint8_t> salt(kSaltBytes);
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(salt.data(), salt.size());
    const CryptoPP::SecByteBlock key = derive(password, salt, iterations);
    return PasswordHash(iterations, std::move(salt),
                        std::vector<std::uint8_t>(key.begin(), key.end()));
}

std::optional<PasswordHash> PasswordHash::parse(std::string_view text) {
    const auto fields = split(text, 4);
    if (!fields || (*fields)[0] != kScheme) return std::nullopt;

    const std::string_view count = (*fields)[1];
    std::uint32_t iterations = 0;
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), iterations);
    if (count.empty() || ec != std::errc() || end != count.data() + count.size() ||
        iterations < kMinIterations || iterations > kMaxIterations)
        return std::nullopt;

    auto salt = parseHex((*fields)[2]);
    auto hash = parseHex((*fields)[3]);
    if (!salt || salt->size() < kSaltBytes || salt->size() > kMaxSaltBytes) return std::nullopt;
    if (!hash || hash->size() != kHashBytes) return std::nullopt;
    return PasswordHash(iterations, std::move(*salt), std::move(*hash));
}

std::string PasswordHash::text() const {
    std::string out(kScheme);
    out += '$';
    out += std::to_string(iterations_);
    out += '$';
    appendHex(out, salt_.data(), salt_.size());
    out += '$';
    appendHex(out, hash_.data(), hash_.size());
    return out;
}

bool PasswordHash::matches(std::string_view entry) const {
    const CryptoPP::SecByteBlock key = derive(entry, salt_, iterations_);
    return key.size() == hash_.size() &&
           CryptoPP::VerifyBufsEqual(key.data(), hash_.data(), key.size());
}

bool StoredPassword::matches(std::string_view entry) const {
    return hash_ ? hash_->matches(entry) : entry.empty();
}

}  // namespace kvarnis::app
