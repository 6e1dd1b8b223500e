#include "app/password/password_hash.h"

#include <gtest/gtest.h>

#include <regex>

namespace kvarnis::app {
namespace {

// Few rounds where a test is about the comparison, not the cost.
constexpr std::uint32_t kFewRounds = 1000;

std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    return out;
}

TEST(PasswordHash, WritesTheSchemeWithManyIterationsAFullSaltAndAFullHash) {
    const PasswordHash hash = PasswordHash::make("Секрет-1");
    const std::string text = hash.text();
    EXPECT_TRUE(
        std::regex_match(text, std::regex(R"(pbkdf2-sha256\$600000\$[0-9a-f]{32}\$[0-9a-f]{64})")))
        << text;
    EXPECT_GE(hash.iterations(), 200'000u);
    EXPECT_EQ(hash.salt().size(), 16u);
}

TEST(PasswordHash, ReadsBackWhatItWroteAndChecksAgainstIt) {
    const PasswordHash made = PasswordHash::make("Пароль 7", kFewRounds);
    const auto read = PasswordHash::parse(made.text());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text(), made.text());
    EXPECT_TRUE(read->matches("Пароль 7"));
    EXPECT_FALSE(read->matches("Пароль 8"));
}

// A published PBKDF2-HMAC-SHA256 result: the first 32 bytes of the key for
// "passwordPASSWORDpassword", salt "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096 rounds.
TEST(PasswordHash, AgreesWithAPublishedKey) {
    const std::string text = "pbkdf2-sha256$4096$" + hex("saltSALTsaltSALTsaltSALTsaltSALTsalt") +
                             "$348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1";
    const auto hash = PasswordHash::parse(text);
    ASSERT_TRUE(hash.has_value());
    EXPECT_TRUE(hash->matches("passwordPASSWORDpassword"));
    EXPECT_FALSE(hash->matches("passwordPASSWORDpassworD"));
}

TEST(PasswordHash, RefusesEveryEntryThatIsNotExactlyThePassword) {
    const PasswordHash a = PasswordHash::make("Secret", kFewRounds);
    const PasswordHash b = PasswordHash::make("Пароль", kFewRounds);
    const PasswordHash empty = PasswordHash::make("", kFewRounds);
    for (const auto& [hash, entry] :
         std::initializer_list<std::pair<const PasswordHash*, const char*>>{
             {&a, "secret"},
             {&a, "SECRET"},
             {&a, "Secret "},
             {&a, " Secret"},
             {&a, "Secre"},
             {&a, ""},
             {&b, "пароль"},
             {&b, "ПАРОЛЬ"},
             {&b, "Пapoль"} /* Latin look-alikes */,
             {&empty, " "},
             {&empty, "x"}})
        EXPECT_FALSE(hash->matches(entry)) << entry;
    EXPECT_TRUE(a.matches("Secret"));
    EXPECT_TRUE(b.matches("Пароль"));
    EXPECT_TRUE(empty.matches(""));
}

TEST(PasswordHash, SaltsDifferSoTheSamePasswordGivesDifferentTexts) {
    const PasswordHash first = PasswordHash::make("same", kFewRounds);
    const PasswordHash second = PasswordHash::make("same", kFewRounds);
    EXPECT_NE(first.salt(), second.salt());
    EXPECT_NE(first.text(), second.text());
    EXPECT_TRUE(second.matches("same"));
}

TEST(PasswordHash, ReadsOnlyTheWrittenForm) {
    const std::string salt(32, 'a');
    const std::string key(64, 'b');
    for (const std::string& text : std::vector<std::string>{
             std::string(),
             "Secret",                                         // a password as plain text
             "pbkdf2-sha1$600000$" + salt + "$" + key,         // another scheme
             "pbkdf2-sha256$$" + salt + "$" + key,             // no iterations
             "pbkdf2-sha256$0$" + salt + "$" + key,            // zero iterations
             "pbkdf2-sha256$-5$" + salt + "$" + key,           // negative
             "pbkdf2-sha256$99999999999$" + salt + "$" + key,  // too many to ask for
             "pbkdf2-sha256$600000x$" + salt + "$" + key,      // trailing letters
             "pbkdf2-sha256$600000$" + std::string(30, 'a') + "$" + key,   // salt too short
             "pbkdf2-sha256$600000$" + salt + "a$" + key,                  // odd digits
             "pbkdf2-sha256$600000$" + salt + "$" + std::string(62, 'b'),  // hash too short
             "pbkdf2-sha256$600000$" + salt + "$" + std::string(66, 'b'),  // hash too long
             "pbkdf2-sha256$600000$" + std::string(32, 'g') + "$" + key,   // not hex
             "pbkdf2-sha256$600000$" + std::string(32, 'A') + "$" + key,   // upper case
             "pbkdf2-sha256$600000$" + salt + "$" + key + "$",             // a fifth field
             "pbkdf2-sha256$600000$" + salt + key,                         // three fields
         })
        EXPECT_FALSE(PasswordHash::parse(text).has_value()) << text;
    EXPECT_TRUE(PasswordHash::parse("pbkdf2-sha256$600000$" + salt + "$" + key).has_value());
}

TEST(StoredPassword, NothingStoredIsTheEmptyPassword) {
    const StoredPassword none;
    EXPECT_FALSE(none.isSet());
    EXPECT_TRUE(none.matches(""));
    EXPECT_FALSE(none.matches(" "));
    EXPECT_FALSE(none.matches("a"));
    const StoredPassword set(PasswordHash::make("a", kFewRounds));
    EXPECT_TRUE(set.isSet());
    EXPECT_TRUE(set.matches("a"));
    EXPECT_FALSE(set.matches(""));
}

}  // namespace
}  // namespace kvarnis::app
