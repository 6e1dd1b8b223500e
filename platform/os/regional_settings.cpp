#include "platform/os/regional_settings.h"

#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/os/code_page.h"
#include "platform/os/date_time_format.h"

namespace kvarnis::os {

namespace {

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// ICU puts no-break spaces (U+00A0, U+202F) into patterns; the formats use plain spaces.
std::string plainSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::size_t skip = 0;
        for (const std::string_view nbsp : {"\u00A0", "\u202F"})
            if (text.starts_with(nbsp)) skip = nbsp.size();
        out += skip ? ' ' : text.front();
        text.remove_prefix(skip ? skip : 1);
    }
    return out;
}

// A one-character ICU symbol as a byte of the ANSI code page, or `fallback` when
// the code page has no such character.
char ansiChar(const icu::UnicodeString& symbol, char fallback) {
    const std::u16string_view text(reinterpret_cast<const char16_t*>(symbol.getBuffer()),
                                   static_cast<std::size_t>(symbol.length()));
    const std::string ansi = utf16ToAnsi(text);
    return ansi.size() == 1 && ansi[0] != '?' ? ansi[0] : fallback;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One run of an ICU pattern letter in the program's notation; empty when the field
// has no counterpart (era, time zone, numeric weekday) and is left out.
std::string delphiField(char letter, int count, bool widenShortYear) {
    switch (letter) {
        case 'y':
        case 'Y':
        case 'u':
            return count == 2 && !widenShortYear ? "yy" : "yyyy";
        case 'M':
        case 'L':
            return count == 1 ? "m" : count == 2 ? "mm" : count == 3 ? "mmm" : "mmmm";
        case 'd':
            return count == 1 ? "d" : "dd";
        case 'E':
            return count <= 3 ? "ddd" : "dddd";
        case 'c':
        case 'e':
            return count <= 2 ? "" : count == 3 ? "ddd" : "dddd";
        case 'H':
        case 'k':
        case 'h':
        case 'K':
            return count == 1 ? "h" : "hh";
        case 'm':
            return count == 1 ? "n" : "nn";
        case 's':
            return count == 1 ? "s" : "ss";
        case 'S':
            return "zzz";
        case 'a':
        case 'b':
        case 'B':
            return "AMPM";
        default:
            return "";
    }
}

// Literal text stays bare when it holds only separators and spaces; anything else
// (letters in particular, which would read as specifiers) is quoted, leaving the
// spaces at its edges outside the quotes.
void appendLiteral(std::string& out, const std::string& literal) {
    if (literal.find_first_not_of(" .,-:/") == std::string::npos) {
        out += literal;
        return;
    }
    const std::size_t first = literal.find_first_not_of(' ');
    const std::size_t last = literal.find_last_not_of(' ');
    const char quote = literal.find('\'') == std::string::npos ? '\'' : '"';
    out += literal.substr(0, first);
    out += quote + literal.substr(first, last - first + 1) + quote;
    out += literal.substr(last + 1);
}

void trimTrailingSpaces(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

// Translates an ICU date/time pattern ("d MMMM y 'г'.") into the program's
// notation ("d mmmm yyyy 'г.'"). Literal runs, quoted or not, merge into one.
std::string delphiFormatFromIcuPattern(const std::string& icuPattern, bool widenShortYear) {
    const std::string pattern = plainSpaces(icuPattern);
    std::string out, literal;
    bool dropSpaces = false;  // after a field that was left out
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {  // '' is one quote
                literal += '\'';
                i += 2;
                continue;
            }
            for (++i; i < pattern.size(); ++i) {
                if (pattern[i] == '\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                        literal += '\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += pattern[i];
            }
            dropSpaces = false;
            continue;
        }
        if (isAsciiLetter(c)) {
            std::size_t end = i;
            while (end < pattern.size() && pattern[end] == c) ++end;
            const std::string field = delphiField(c, static_cast<int>(end - i), widenShortYear);
            i = end;
            if (field.empty()) {
                trimTrailingSpaces(literal);
                if (literal.empty()) trimTrailingSpaces(out);
                dropSpaces = true;
                continue;
            }
            appendLiteral(out, literal);
            literal.clear();
            out += field;
            dropSpaces = false;
            continue;
        }
        if (!(dropSpaces && c == ' ')) literal += c;
        dropSpaces = dropSpaces && c == ' ';
        ++i;
    }
    appendLiteral(out, literal);
    trimTrailingSpaces(out);
    return out;
}

namespace {

// The first character outside quotes and fields, other than a space: the separator
// the pattern puts between its numbers.
std::optional<icu::UnicodeString> patternSeparator(const icu::UnicodeString& pattern) {
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) && c != u' ' &&
                 c != u'\u00A0' && c != u'\u202F')
            return icu::UnicodeString(c);
    }
    return std::nullopt;
}

std::string patternOf(icu::DateFormat* format) {
    std::unique_ptr<icu::DateFormat> owned(format);
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(owned.get());
    if (!simple) return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return toUtf8(pattern);
}

// Reduces a currency pattern to a shape like "-1 $" or "($1)": '$' for the symbol,
// '1' for the number, with its spaces, minus and parentheses.
std::string currencyShape(std::string_view pattern) {
    std::string shape;
    bool inNumber = false, quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        const bool numberChar =
            c == '#' || c == '0' || c == ',' || c == '.' || (c >= '1' && c <= '9');
        if (numberChar) {
            if (!inNumber) shape += '1';
            inNumber = true;
            continue;
        }
        inNumber = false;
        if (pattern.substr(i, 2) == "\u00A4") {
            shape += '$';
            ++i;
        } else if (c == ' ' || c == '-' || c == '(' || c == ')')
            shape += c;
    }
    while (shape.find("$$") != std::string::npos) shape.erase(shape.find("$$"), 1);
    return shape;
}

void readCurrencyFormats(const icu::Locale& locale, RegionalSettings& s) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createCurrencyInstance(locale, status));
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get());
    if (U_FAILURE(status) || !decimal) return;
    icu::UnicodeString icuPattern;
    decimal->toPattern(icuPattern);
    s.currencyDecimals = decimal->getMinimumFractionDigits();

    const std::string pattern = plainSpaces(toUtf8(icuPattern));
    const std::size_t semicolon = pattern.find(';');
    const std::string positive = currencyShape(pattern.substr(0, semicolon));
    static constexpr std::string_view kPositive[] = {"$1", "1$", "$ 1", "1 $"};
    for (int i = 0; i < 4; ++i)
        if (positive == kPositive[i]) s.currencyFormat = i;

    // Windows NegCurrFormat codes by shape; without a negative pattern the minus
    // goes in front of the positive one.
    static constexpr std::string_view kNegative[] = {
        "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
        "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    const std::string negative = semicolon == std::string::npos
                                     ? "-" + positive
                                     : currencyShape(pattern.substr(semicolon + 1));
    for (int i = 0; i < 16; ++i)
        if (negative == kNegative[i]) s.negCurrencyFormat = i;
}

template <std::size_t N>
void copyNames(std::array<std::string, N>& to, const icu::UnicodeString* names, int32_t count,
               int32_t first) {
    for (std::size_t i = 0; i < N && first + static_cast<int32_t>(i) < count; ++i)
        to[i] = toUtf8(names[first + i]);
}

void readNames(const icu::Locale& locale, RegionalSettings& s) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) return;
    using Symbols = icu::DateFormatSymbols;
    int32_t n = 0;
    const icu::UnicodeString* names =
        symbols.getMonths(n, Symbols::STANDALONE, Symbols::ABBREVIATED);
    copyNames(s.shortMonthNames, names, n, 0);
    names = symbols.getMonths(n, Symbols::STANDALONE, Symbols::WIDE);
    copyNames(s.longMonthNames, names, n, 0);
    names = symbols.getMonths(n, Symbols::FORMAT, Symbols::WIDE);
    copyNames(s.genitiveMonthNames, names, n, 0);
    // ICU counts weekdays from 1 = Sunday, with an empty entry 0.
    names = symbols.getWeekdays(n, Symbols::STANDALONE, Symbols::ABBREVIATED);
    copyNames(s.shortDayNames, names, n, 1);
    names = symbols.getWeekdays(n, Symbols::STANDALONE, Symbols::WIDE);
    copyNames(s.longDayNames, names, n, 1);
    names = symbols.getAmPmStrings(n);
    if (n >= 2) {
        s.timeAMString = toUtf8(names[0]);
        s.timePMString = toUtf8(names[1]);
    }
}

std::unique_ptr<RegionalSettings>& currentSettings() {
    static std::unique_ptr<RegionalSettings> settings;
    return settings;
}

}  // namespace

// "ru_RU.UTF-8@euro" -> "ru_RU"; "C", "POSIX" and nothing at all -> "ru_RU".
std::string environmentLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string name(value);
        name = name.substr(0, name.find_first_of(".@"));
        if (name.empty() || name == "C" || name == "POSIX") break;
        return name;
    }
    return "ru_RU";
}

RegionalSettings regionalSettingsFor(const std::string& localeName) {
    const icu::Locale locale(localeName.c_str());
    RegionalSettings s;
    s.locale = localeName;

    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols numbers(locale, status);
    if (U_SUCCESS(status)) {
        using Symbols = icu::DecimalFormatSymbols;
        s.decimalSeparator = ansiChar(numbers.getSymbol(Symbols::kDecimalSeparatorSymbol), '.');
        s.thousandSeparator = ansiChar(numbers.getSymbol(Symbols::kGroupingSeparatorSymbol), ' ');
        s.currencyString = toUtf8(numbers.getSymbol(Symbols::kCurrencySymbol));
    }
    // No locale data names a list separator; Windows takes ';' wherever the comma
    // is the decimal separator.
    s.listSeparator = s.decimalSeparator == ',' ? ';' : ',';

    using Style = icu::DateFormat::EStyle;
    icu::DateFormat* shortDate = icu::DateFormat::createDateInstance(Style::kShort, locale);
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(shortDate)) {
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        if (const auto sep = patternSeparator(pattern))
            s.dateSeparator = ansiChar(*sep, s.dateSeparator);
    }
    // Two-digit years lose the century on the way back in; short dates keep four.
    s.shortDateFormat = delphiFormatFromIcuPattern(patternOf(shortDate), true);
    s.longDateFormat = delphiFormatFromIcuPattern(
        patternOf(icu::DateFormat::createDateInstance(Style::kLong, locale)), false);

    icu::DateFormat* shortTime = icu::DateFormat::createTimeInstance(Style::kShort, locale);
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(shortTime)) {
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        if (const auto sep = patternSeparator(pattern))
            s.timeSeparator = ansiChar(*sep, s.timeSeparator);
    }
    s.shortTimeFormat = delphiFormatFromIcuPattern(patternOf(shortTime), false);
    s.longTimeFormat = delphiFormatFromIcuPattern(
        patternOf(icu::DateFormat::createTimeInstance(Style::kMedium, locale)), false);

    readCurrencyFormats(locale, s);
    readNames(locale, s);
    return s;
}

const RegionalSettings& regionalSettings() {
    auto& settings = currentSettings();
    if (!settings)
        settings = std::make_unique<RegionalSettings>(regionalSettingsFor(environmentLocale()));
    return *settings;
}

namespace {
// How many times the settings were set (collation tables compare it).
unsigned settingsGeneration = 0;
}  // namespace

unsigned regionalSettingsGeneration() { return settingsGeneration; }

void setRegionalSettings(const RegionalSettings& settings) {
    ++settingsGeneration;
    // Assigned in place, so references handed out earlier stay valid.
    auto& current = currentSettings();
    if (current)
        *current = settings;
    else
        current = std::make_unique<RegionalSettings>(settings);
}

const std::string& userLocale() { return regionalSettings().locale; }

std::string formatLongDate(int year, int month, int day) {
    return formatDateTime("dddddd", DateTimeParts{year, month, day});
}

}  // namespace kvarnis::os
