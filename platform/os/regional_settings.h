#pragma once
// The user's regional settings, read from the locale of the environment
// (LC_ALL, LC_MESSAGES/LC_TIME/LC_NUMERIC, LANG). When that locale is "C" or
// "POSIX" the program uses "ru_RU": its users are Russian-speaking.
//
// Formats use the notation the whole program speaks (Delphi-style):
// d dd ddd dddd (day), m mm mmm mmmm (month), yy yyyy, h hh, n nn (minutes),
// s ss, zzz (milliseconds), AMPM (the locale's AM/PM texts; h is then 12-hour),
// quoted literals. "/" and ":" stand for the date and time separators.
// date_time_format.h formats a date with them. Texts are UTF-8.

#include <array>
#include <string>

namespace kvarnis::os {

struct RegionalSettings {
    std::string locale;  // ICU locale id, e.g. "ru_RU"
    char decimalSeparator = ',';
    char thousandSeparator = ' ';  // the byte of the ANSI code page
    char dateSeparator = '.';
    char timeSeparator = ':';
    char listSeparator = ';';     // between values of a CSV line
    std::string shortDateFormat;  // "dd.mm.yyyy"
    std::string longDateFormat;   // "d mmmm yyyy 'г.'"
    std::string shortTimeFormat;  // "hh:nn"
    std::string longTimeFormat;   // "hh:nn:ss"
    std::string timeAMString, timePMString;
    std::string currencyString;  // "₽"
    int currencyFormat = 3;      // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int negCurrencyFormat = 8;   // Windows NegCurrFormat 0..15
    int currencyDecimals = 2;
    // Names as the locale writes them on their own ("декабрь"), index 0 = January.
    std::array<std::string, 12> shortMonthNames, longMonthNames;
    // Long names as they stand after a day number ("14 декабря"); the same as
    // longMonthNames in languages without the distinction.
    std::array<std::string, 12> genitiveMonthNames;
    // Index 0 = Sunday, as Delphi's day numbering 1 = Sunday.
    std::array<std::string, 7> shortDayNames, longDayNames;
};

const std::string& userLocale();
// Reads the settings once; later calls return the same object.
const RegionalSettings& regionalSettings();
// Replaces the settings (used by tests and by imports that set their own).
void setRegionalSettings(const RegionalSettings& settings);
// Counts the calls of setRegionalSettings: what is built from the settings
// checks it instead of comparing the locale name on every use.
unsigned regionalSettingsGeneration();

// The locale the environment names, as an ICU id ("ru_RU.UTF-8" -> "ru_RU").
std::string environmentLocale();

// The settings of a named ICU locale ("ru_RU", "en_US"), whatever the environment says.
RegionalSettings regionalSettingsFor(const std::string& locale);

// An ICU date/time pattern in the program's notation: "d MMMM y 'г'." ->
// "d mmmm yyyy 'г.'". With widenShortYear a two-digit year becomes four digits.
std::string delphiFormatFromIcuPattern(const std::string& icuPattern, bool widenShortYear = false);

// A date in the long date format of the current settings, e.g. "14 декабря 2026 г.".
std::string formatLongDate(int year, int month, int day);

}  // namespace kvarnis::os
