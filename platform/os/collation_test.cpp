#include "platform/os/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/os/code_page.h"
#include "platform/os/regional_settings.h"

namespace kvarnis::os {
namespace {

class CollationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = regionalSettings();
        setRegionalSettings(regionalSettingsFor("ru_RU"));
    }
    void TearDown() override { setRegionalSettings(saved_); }

    // The three entry points must agree on every pair.
    static int compareAll(const std::string& a, const std::string& b, bool ignoreCase) {
        const int utf8 = compareUtf8(a, b, ignoreCase);
        EXPECT_EQ(compareUtf16(utf8ToUtf16(a), utf8ToUtf16(b), ignoreCase), utf8)
            << a << " / " << b;
        EXPECT_EQ(compareAnsi(utf8ToAnsi(a), utf8ToAnsi(b), ignoreCase), utf8) << a << " / " << b;
        return utf8;
    }

    RegionalSettings saved_;
};

TEST_F(CollationTest, RussianOrder) {
    const struct {
        const char *a, *b;
        int caseSensitive, ignoringCase;
    } cases[] = {
        {"е", "ё", -1, -1},                           // ё stays apart from е even ignoring case
        {"ё", "ж", -1, -1},      {"ёж", "еа", 1, 1},  // the letter after decides before the accent
        {"Ёлка", "ёлка", 1, 0},                       // upper case after lower, equal ignoring case
        {"ЁЛКА", "елка", 1, 1},  {"а", "А", -1, 0},       {"яблоко", "Яблоко", -1, 0},
        {"Щука", "Эхо", -1, -1}, {"абв", "абвг", -1, -1},  // a prefix comes first
        {"", "а", -1, -1},       {"", "", 0, 0},          {"Отдел №5", "Отдел №5", 0, 0},
        {"a-c", "ab", -1, -1},                         // a hyphen is a symbol before letters
        {"a'c", "ab", -1, -1},   {"10", "9", -1, -1},  // text, not numbers
        {"а", "z", -1, -1},                            // Russian puts Cyrillic before Latin
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareAll(c.a, c.b, false), c.caseSensitive) << c.a << " / " << c.b;
        EXPECT_EQ(compareAll(c.b, c.a, false), -c.caseSensitive) << c.b << " / " << c.a;
        EXPECT_EQ(compareAll(c.a, c.b, true), c.ignoringCase)
            << c.a << " / " << c.b << " ignoring case";
    }
}

TEST_F(CollationTest, SortsTheAlphabet) {
    std::vector<std::string> words = {"жук",  "ёж",     "Ель", "ель",  "Елка",
                                      "ёлка", "азбука", "Я",   "zebra"};
    std::sort(words.begin(), words.end(),
              [](const std::string& a, const std::string& b) { return compareUtf8(a, b) < 0; });
    EXPECT_EQ(words, (std::vector<std::string>{"азбука", "ёж", "Елка", "ёлка", "ель", "Ель", "жук",
                                               "Я", "zebra"}));
}

TEST_F(CollationTest, FollowsTheLocaleSetting) {
    EXPECT_LT(compareUtf8("я", "a"), 0);
    setRegionalSettings(regionalSettingsFor("en_US"));
    EXPECT_GT(compareUtf8("я", "a"), 0);  // Latin first outside Russian
}

TEST_F(CollationTest, EquivalentSpellingsAreEqual) {
    EXPECT_EQ(compareUtf8("ё", "е\u0308"), 0);  // precomposed vs combining diaeresis
    // Lengths are explicit: a zero byte does not end the text.
    EXPECT_LT(compareAnsi(std::string_view("a\0b", 3), std::string_view("a\0c", 3)), 0);
}

TEST_F(CollationTest, IdenticalTextIsEqualAndNearTextStillOrders) {
    for (bool ignoreCase : {false, true}) {
        for (const char* text : {"", "Ёлка-1", "датчик ТХА", "a\u0308b"})
            EXPECT_EQ(compareAll(text, text, ignoreCase), 0) << text;
        // Text differing only after a shared start, or only in length, is not
        // taken for equal.
        EXPECT_LT(compareAll("датчик 1", "датчик 2", ignoreCase), 0);
        EXPECT_LT(compareAll("датчик", "датчики", ignoreCase), 0);
        EXPECT_EQ(compareAnsi(std::string_view("a\0b", 3), std::string_view("a\0b", 3), ignoreCase),
                  0);
    }
    EXPECT_EQ(compareAll("Ёлка", "ёлка", true), 0);
    EXPECT_NE(compareAll("Ёлка", "ёлка", false), 0);
}

// Texts over every byte of the code page, most of them letters, digits and
// the punctuation of names, in pairs that often share a start or differ in
// one byte only (so that accents and case decide).
std::vector<std::pair<std::string, std::string>> samplePairs(int count) {
    const std::string common = utf8ToAnsi("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ") +
                               "aAbBzZ019 -'.,№/()_\x01\x7f";
    std::uint32_t state = 12345;
    auto next = [&](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    auto pick = [&] {
        return next(4) == 0 ? static_cast<char>(next(256)) : common[next(static_cast<std::uint32_t>(common.size()))];
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int n = 0; n < count; ++n) {
        std::string a(next(9), ' ');
        for (char& c : a) c = pick();
        std::string b = a;
        switch (n % 4) {
            case 0: b = std::string(next(9), ' '); for (char& c : b) c = pick(); break;
            case 1: if (!b.empty()) b[next(static_cast<std::uint32_t>(b.size()))] = pick(); break;
            case 2: b.push_back(pick()); break;
            default: b = a.substr(0, a.size() / 2) + pick() + a.substr(a.size() / 2); break;
        }
        pairs.emplace_back(a, b);
    }
    return pairs;
}

TEST_F(CollationTest, AnsiTextOrdersAsTheCollatorOrdersIt) {
    const std::string savedCodePage = ansiCodePage();
    for (const auto& [locale, codePage] : {std::pair{"ru_RU", "windows-1251"}, std::pair{"en_US", "windows-1251"},
                                           std::pair{"en_US", "windows-1252"}, std::pair{"de_DE", "windows-1252"}}) {
        setRegionalSettings(regionalSettingsFor(locale));
        setAnsiCodePage(codePage);
        for (const auto& [a, b] : samplePairs(20000)) {
            // Where the texts part: what a search that walked there passes on.
            const std::size_t shorter = std::min(a.size(), b.size());
            std::size_t at = 0;
            while (at < shorter && a[at] == b[at]) ++at;
            for (bool ignoreCase : {false, true}) {
                const int expected = compareAnsiByCollator(a, b, ignoreCase);
                ASSERT_EQ(compareAnsi(a, b, ignoreCase), expected)
                    << locale << " " << codePage << " \"" << ansiToUtf8(a) << "\" / \"" << ansiToUtf8(b)
                    << "\"" << (ignoreCase ? " ignoring case" : "");
                ASSERT_EQ(compareAnsiSharing(a, b, at, ignoreCase), expected) << ansiToUtf8(a) << " / " << ansiToUtf8(b);
                // The two parting bytes either decide alone, as the whole texts would, or defer.
                if (at < shorter) {
                    if (const int decided = compareAnsiAtDifference(a, b, at)) {
                        ASSERT_EQ(decided, expected) << ansiToUtf8(a) << " / " << ansiToUtf8(b);
                    }
                }
            }
        }
    }
    setAnsiCodePage(savedCodePage);
}

}  // namespace
}  // namespace kvarnis::os
