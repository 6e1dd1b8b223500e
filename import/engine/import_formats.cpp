/*
 * Applies the value rules of one field to a text and builds the number, date and time settings an
 * import runs with. The constructor fills a TQImportFormats from the user's regional settings;
 * once a caller has changed members, Settings lays them over a copy of those settings.
 * applyFieldFormat sends the value through a fixed chain in which each step works on the result of
 * the one before: default, constant, replacements, quotes, letter case, character set.
 */
#include "import/engine/import_formats.h"

#include "platform/os/code_page.h"

namespace kvarnis::import {

namespace {

// The symbol in the ANSI code page, or "" when the code page lacks it (a "?"
// put in its place would otherwise be taken out of every number).
std::string ansiCurrency(const std::string& utf8) {
    std::string ansi = os::utf8ToAnsi(utf8);
    return os::ansiToUtf8(ansi) == utf8 ? ansi : std::string();
}

std::string upper(std::string_view s) { return os::ansiUpperCase(s); }

// Every occurrence of `find` replaced, letter case ignored or not.
std::string replaceAll(const std::string& value, const std::string& find, const std::string& with, bool ignoreCase) {
    // An empty search text would match without moving the position on, and the loop below would
    // never end.
    if (find.empty()) return value;
    const std::string hay = ignoreCase ? upper(value) : value;
    const std::string needle = ignoreCase ? upper(find) : find;
    std::string out;
    std::size_t from = 0;
    // Positions found in hay cut pieces out of value, so both must have the same length. The
    // search goes on behind the match and never rereads inserted text: "a" replaced by "aa" turns
    // "aba" into "aabaa".
    for (std::size_t at; (at = hay.find(needle, from)) != std::string::npos; from = at + needle.size()) {
        out.append(value, from, at - from);
        out += with;
    }
    out.append(value, from, std::string::npos);
    return out;
}

std::string emptyMark(const std::string& text) { return text == "''" ? std::string() : text; }

}  // namespace

TQImportFormats::TQImportFormats() {
    const os::RegionalSettings& s = os::regionalSettings();
    DecimalSeparator = s.decimalSeparator;
    ThousandSeparator = s.thousandSeparator;
    ShortDateFormat = s.shortDateFormat;
    LongDateFormat = s.longDateFormat;
    DateSeparator = s.dateSeparator;
    ShortTimeFormat = s.shortTimeFormat;
    LongTimeFormat = s.longTimeFormat;
    TimeSeparator = s.timeSeparator;
    CurrencyString = ansiCurrency(s.currencyString);
}

os::RegionalSettings TQImportFormats::Settings() const {
    // Starting from the user's settings keeps their values for members that are not overwritten
    // below.
    os::RegionalSettings s = os::regionalSettings();
    s.decimalSeparator = DecimalSeparator;
    s.thousandSeparator = ThousandSeparator;
    s.shortDateFormat = ShortDateFormat;
    s.longDateFormat = LongDateFormat;
    s.dateSeparator = DateSeparator;
    s.shortTimeFormat = ShortTimeFormat;
    s.longTimeFormat = LongTimeFormat;
    s.timeSeparator = TimeSeparator;
    return s;
}

std::string applyFieldFormat(const TQImportFieldFormat& f, std::string value) {
    bool replaced = false;
    // With NullValue "''" and DefaultValue "0", an empty value becomes "0". The default needs both
    // texts to be set.
    if (!f.DefaultValue.empty() && !f.NullValue.empty() &&
        (os::ansiEqualIgnoringCase(value, f.NullValue) || (f.NullValue == "''" && value.empty()))) {
        value = emptyMark(f.DefaultValue);
        replaced = true;
    }
    // Checked after the default, so a constant wins over it and over the source text.
    if (!f.ConstantValue.empty()) {
        value = emptyMark(f.ConstantValue);
        replaced = true;
    }
    if (!replaced)
        for (const TQImportReplacement& r : f.Replacements) value = replaceAll(value, r.TextToFind, r.ReplaceWith, r.IgnoreCase);

    if (f.QuoteAction == qaAdd) {
        value = f.LeftQuote + value + f.RightQuote;
    } else if (f.QuoteAction == qaRemove) {
        // Each side is stripped on its own and at most once, so a value with only a left quote
        // still loses it.
        if (!f.LeftQuote.empty() && value.starts_with(f.LeftQuote)) value.erase(0, f.LeftQuote.size());
        if (!f.RightQuote.empty() && value.ends_with(f.RightQuote)) value.erase(value.size() - f.RightQuote.size());
    }

    switch (f.CharCase) {
        case iccNone: break;
        case iccUpper: value = os::ansiUpperCase(value); break;
        case iccLower: value = os::ansiLowerCase(value); break;
        case iccUpperFirst:
            if (!value.empty()) value[0] = os::ansiUpperChar(value[0]);
            break;
        case iccUpperFirstWord:
            // Only a space starts a new word: "ab cd-ef" becomes "Ab Cd-ef".
            for (std::size_t i = 0; i < value.size(); ++i)
                if (i == 0 || value[i - 1] == ' ') value[i] = os::ansiUpperChar(value[i]);
            break;
    }

    if (!value.empty()) {
        if (f.CharSet == icsAnsi) value = os::oemToAnsi(value);
        else if (f.CharSet == icsOem) value = os::ansiToOem(value);
    }
    return value;
}

}  // namespace kvarnis::import
