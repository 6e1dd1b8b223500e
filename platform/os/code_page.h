#pragma once
// The ANSI code page: the single-byte character set the engine stores text in
// (windows-1251 unless the setting names another). Conversions go through ICU.
// Characters the code page cannot hold become '?', as the Windows conversion does.
// Conversions run on tables built once per code page, so they are cheap enough
// for the engine's inner loops. Not thread-safe against setAnsiCodePage().

#include <string>
#include <string_view>

namespace kvarnis::os {

// Name as ICU knows it, e.g. "windows-1251". Throws OsError for an unknown name or
// for a character set that is not single-byte.
void setAnsiCodePage(const std::string& name);
const std::string& ansiCodePage();
// Counts the calls of setAnsiCodePage, as regionalSettingsGeneration does.
unsigned ansiCodePageGeneration();

std::string ansiToUtf8(std::string_view ansi);
std::string utf8ToAnsi(std::string_view utf8);
std::u16string ansiToUtf16(std::string_view ansi);
// The same into a caller's buffer (replacing its contents), for hot loops.
void ansiToUtf16(std::string_view ansi, std::u16string& out);
std::string utf16ToAnsi(std::u16string_view utf16);
// Malformed input (a lone surrogate, a bad UTF-8 sequence) becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);
// Appends the UTF-8 form of `utf16` to `out` (no temporary string, for hot loops).
// A lone surrogate becomes U+FFFD.
void appendUtf16AsUtf8(std::string& out, std::u16string_view utf16);
std::u16string utf8ToUtf16(std::string_view utf8);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);
// A failure's message as UTF-8. Messages carry either UTF-8 texts or ANSI
// names and values of the engine; one that is not UTF-8 is read as ANSI.
std::string messageToUtf8(std::string_view message);

// Upper case of UTF-8 text by the Unicode simple case mapping (every script), and
// comparison of two UTF-8 texts ignoring letter case. Bytes that are not UTF-8
// stay as they are.
std::string utf8UpperCase(std::string_view utf8);
bool utf8EqualIgnoringCase(std::string_view a, std::string_view b);

// Upper/lower case of ANSI text in the code page (names compare upper-cased).
std::string ansiUpperCase(std::string_view ansi);
std::string ansiLowerCase(std::string_view ansi);
// One character of the code page, through the same 256-entry tables.
char ansiUpperChar(char c);
char ansiLowerChar(char c);
// Whether two ANSI texts are the same once upper-cased, without building either.
bool ansiEqualIgnoringCase(std::string_view a, std::string_view b);

// The OEM (DOS) code page paired with the ANSI one, "ibm-866" unless set: the
// import's character-set option converts between the two.
void setOemCodePage(const std::string& name);
const std::string& oemCodePage();
std::string oemToAnsi(std::string_view oem);
std::string ansiToOem(std::string_view ansi);

}  // namespace kvarnis::os
