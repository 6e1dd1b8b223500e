#include "platform/os/code_page.h"

#include <gtest/gtest.h>

#include "platform/os/os_error.h"

namespace kvarnis::os {
namespace {

const std::string kAlphabetUpper = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
const std::string kAlphabetLower = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";

TEST(CodePageTest, CyrillicRoundTripThroughWindows1251) {
    ASSERT_EQ(ansiCodePage(), "windows-1251");
    const std::string text = kAlphabetUpper + kAlphabetLower + " №5 «»—";
    const std::string ansi = utf8ToAnsi(text);
    ASSERT_EQ(ansi.size(), 33u * 2 + 7);  // one byte per character
    // Known bytes of windows-1251: А=C0, я=FF, Ё=A8, ё=B8, №=B9.
    EXPECT_EQ(static_cast<unsigned char>(ansi[0]), 0xC0);
    EXPECT_EQ(static_cast<unsigned char>(ansi[6]), 0xA8);
    EXPECT_EQ(static_cast<unsigned char>(ansi[33 + 6]), 0xB8);
    EXPECT_EQ(static_cast<unsigned char>(ansi[65]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(ansi[67]), 0xB9);
    EXPECT_EQ(ansiToUtf8(ansi), text);
    EXPECT_EQ(utf16ToAnsi(ansiToUtf16(ansi)), ansi);
    EXPECT_EQ(ansiToUtf16(ansi), utf8ToUtf16(text));
}

TEST(CodePageTest, EveryDefinedByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = ansiToUtf8(one);
        if (utf8 == "?" && b != '?') continue;  // a byte the code page leaves undefined
        EXPECT_EQ(utf8ToAnsi(utf8), one) << b;
    }
}

TEST(CodePageTest, UnmappableAndMalformedBecomeQuestionMarks) {
    const struct {
        const char* name;
        std::string utf8;
        std::string ansi;
    } cases[] = {
        {"CJK", "a漢b", "a?b"},
        {"Greek", "α", "?"},
        {"outside BMP, one mark", "x\xF0\x9F\x98\x80y", "x?y"},
        {"truncated sequence", "\xD0", "?"},
        {"stray continuation", "\x80z", "?z"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"encoded surrogate", "\xED\xA0\x80", "???"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi);
    }
    EXPECT_EQ(utf16ToAnsi(u"\u4E00\xD83D\xDE00\xD800z"), "???z");
}

TEST(CodePageTest, UnicodeFormsConvertAndRepairBrokenText) {
    EXPECT_EQ(utf16ToUtf8(u"Ёж \U0001F600"), "Ёж \U0001F600");
    EXPECT_EQ(utf8ToUtf16("Ёж \U0001F600"), u"Ёж \U0001F600");
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xDC00')), "\uFFFD");
    EXPECT_EQ(utf8ToUtf16("a\xE2\x82"), u"a\uFFFD");  // one replacement for one broken character
    EXPECT_EQ(utf8ToUtf16(std::string("\0x", 2)), std::u16string(u"\0x", 2));
}

// Messages carry UTF-8 texts or the engine's ANSI names; each comes out as
// UTF-8, and UTF-8 that is not well formed is taken for ANSI.
TEST(CodePageTest, MessagesBecomeUtf8WhateverTheyCarry) {
    const std::string cyrillic = "Запись";
    EXPECT_EQ(messageToUtf8(cyrillic), cyrillic);
    EXPECT_EQ(messageToUtf8(utf8ToAnsi(cyrillic)), cyrillic);
    EXPECT_EQ(messageToUtf8("plain"), "plain");
    const std::pair<std::string, bool> cases[] = {
        {"", true},           {"\xC3\xA9", true},  {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},  // overlong "/"
        {"\xED\xA0\x80", false},  // a surrogate
        {"\xE2\x82", false},  // cut short
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(isValidUtf8(text), valid) << text.size();
}

TEST(CodePageTest, CaseMappingCoversCyrillicAndLeavesOthers) {
    const std::string upper = utf8ToAnsi(kAlphabetUpper + "ABCZ");
    const std::string lower = utf8ToAnsi(kAlphabetLower + "abcz");
    EXPECT_EQ(ansiUpperCase(lower), upper);
    EXPECT_EQ(ansiLowerCase(upper), lower);
    EXPECT_EQ(ansiToUtf8(ansiUpperCase(utf8ToAnsi("ё№1-ґ_µ"))), "Ё№1-Ґ_µ");
    EXPECT_EQ(ansiUpperChar(utf8ToAnsi("ё")[0]), utf8ToAnsi("Ё")[0]);
    EXPECT_EQ(ansiLowerChar('Q'), 'q');
    EXPECT_TRUE(ansiEqualIgnoringCase(lower, upper));
    EXPECT_TRUE(ansiEqualIgnoringCase(utf8ToAnsi("ёЖ-1"), utf8ToAnsi("ЁЖ-1")));
    EXPECT_TRUE(ansiEqualIgnoringCase("", ""));
    EXPECT_FALSE(ansiEqualIgnoringCase(utf8ToAnsi("Е"), utf8ToAnsi("Ё")));
    EXPECT_FALSE(ansiEqualIgnoringCase("Name", "Names"));
    EXPECT_FALSE(ansiEqualIgnoringCase(std::string("a\0", 2), std::string("a\1", 2)));
}

TEST(CodePageTest, SwitchingCodePages) {
    EXPECT_THROW(setAnsiCodePage("no-such-charset"), OsError);
    EXPECT_THROW(setAnsiCodePage("Shift_JIS"), OsError);  // not single-byte
    EXPECT_EQ(ansiCodePage(), "windows-1251");            // a failed switch changes nothing

    setAnsiCodePage("windows-1252");
    EXPECT_EQ(utf8ToAnsi("é Ж"), "\xE9 ?");
    EXPECT_EQ(ansiUpperCase("\xE9"), "\xC9");
    setAnsiCodePage("windows-1251");

    // DOS Russian: А is 0x80 there, 0xC0 in windows-1251.
    EXPECT_EQ(oemCodePage(), "ibm-866");
    EXPECT_EQ(oemToAnsi("\x80\xF0"), utf8ToAnsi("АЁ"));
    EXPECT_EQ(ansiToOem(utf8ToAnsi("Ая")), "\x80\xEF");
    EXPECT_EQ(ansiToOem(utf8ToAnsi("«")), "?");  // no guillemets in 866
}

}  // namespace
}  // namespace kvarnis::os

TEST(Utf8Case, UpperCasesEveryScriptAndKeepsBrokenBytes) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"лист1", "ЛИСТ1"}, {"Ёлка ёж", "ЁЛКА ЁЖ"}, {"straße", "STRAßE"},  // simple mapping keeps ß
        {"ωmega", "ΩMEGA"}, {"", ""}, {"a\xFF" "b", "A\xFF" "B"},
    };
    for (const Case& c : cases) EXPECT_EQ(kvarnis::os::utf8UpperCase(c.in), c.out) << c.in;
    EXPECT_TRUE(kvarnis::os::utf8EqualIgnoringCase("Лист Данных", "лИСТ дАННЫХ"));
    EXPECT_FALSE(kvarnis::os::utf8EqualIgnoringCase("лист", "листы"));
    std::string appended = "x";
    kvarnis::os::appendUtf16AsUtf8(appended, u"ё\xD800");
    EXPECT_EQ(appended, "xё\xEF\xBF\xBD");
}
