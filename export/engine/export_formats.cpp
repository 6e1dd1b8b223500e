/*
 * Holds the patterns and texts that exported values are written with, and works out their
 * defaults. The constructor runs ResetFormats, which copies the regional settings as they are at
 * that moment. A later change of those settings reaches an existing object only through another
 * ResetFormats or through a date, time or currency setter given an empty text.
 */
#include "export/engine/export_formats.h"

#include "platform/os/code_page.h"
#include "platform/os/regional_settings.h"

namespace kvarnis::qexport {
namespace {

std::string orDefault(std::string value, std::string fallback) {
    return value.empty() ? fallback : value;
}

std::string trimmed(const std::string& s) {
    // For two blanks, n/a, a blank and a tab, first is 2 and the last kept position is 4, so three
    // characters are taken. The early return covers empty and all-blank text, where there is no
    // first position to cut from.
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The symbol as pattern text: nothing when the code page lacks it, quoted when
// the pattern language would read one of its characters.
std::string currencySymbol() {
    const std::string utf8 = os::regionalSettings().currencyString;
    const std::string ansi = os::utf8ToAnsi(utf8);
    // Converting back to UTF-8 shows whether the symbol survived the code page: a character
    // replaced on the way does not return as the original.
    if (ansi.empty() || os::ansiToUtf8(ansi) != utf8) return {};
    if (ansi.find_first_of("#0.,;'\"") == std::string::npos) return ansi;
    // A symbol that itself contains a double quote would end this quoting early, so it takes
    // single quotes instead.
    if (ansi.find('"') == std::string::npos) return "\"" + ansi + "\"";
    return "'" + ansi + "'";
}

}  // namespace

TQExportFormats::TQExportFormats() { ResetFormats(); }

std::string TQExportFormats::DefaultDateFormat() {
    return os::utf8ToAnsi(os::regionalSettings().shortDateFormat);
}

std::string TQExportFormats::DefaultTimeFormat() {
    return os::utf8ToAnsi(os::regionalSettings().shortTimeFormat);
}

std::string TQExportFormats::DefaultDateTimeFormat() {
    return DefaultDateFormat() + " " + DefaultTimeFormat();
}

std::string TQExportFormats::DefaultCurrencyFormat() {
    const std::string number = kDefaultFloatFormat;
    const std::string symbol = currencySymbol();
    if (symbol.empty()) return number;
    switch (os::regionalSettings().currencyFormat) {
        case 0: return symbol + number;
        case 1: return number + symbol;
        case 2: return symbol + " " + number;
        // Place 3 ends here, and so does any value other than 0, 1 and 2.
        default: return number + " " + symbol;
    }
}

void TQExportFormats::ResetFormats() {
    integer_ = kDefaultIntegerFormat;
    float_ = kDefaultFloatFormat;
    date_ = DefaultDateFormat();
    time_ = DefaultTimeFormat();
    // Joined from the regional defaults, not from date_ and time_. SetDateFormat and SetTimeFormat
    // leave this field alone, so a caller changing one of them sets the combined format
    // separately.
    dateTime_ = DefaultDateTimeFormat();
    currency_ = DefaultCurrencyFormat();
    true_ = kDefaultBooleanTrue;
    false_ = kDefaultBooleanFalse;
    null_.clear();
}

void TQExportFormats::SetIntegerFormat(std::string v) { integer_ = orDefault(std::move(v), kDefaultIntegerFormat); }
void TQExportFormats::SetFloatFormat(std::string v) { float_ = std::move(v); }
void TQExportFormats::SetDateFormat(std::string v) { date_ = orDefault(std::move(v), DefaultDateFormat()); }
void TQExportFormats::SetTimeFormat(std::string v) { time_ = orDefault(std::move(v), DefaultTimeFormat()); }
void TQExportFormats::SetDateTimeFormat(std::string v) { dateTime_ = orDefault(std::move(v), DefaultDateTimeFormat()); }
void TQExportFormats::SetCurrencyFormat(std::string v) { currency_ = orDefault(std::move(v), DefaultCurrencyFormat()); }
void TQExportFormats::SetBooleanTrue(std::string v) { true_ = orDefault(std::move(v), kDefaultBooleanTrue); }
void TQExportFormats::SetBooleanFalse(std::string v) { false_ = orDefault(std::move(v), kDefaultBooleanFalse); }
void TQExportFormats::SetNullString(std::string v) { null_ = trimmed(v); }

}  // namespace kvarnis::qexport
