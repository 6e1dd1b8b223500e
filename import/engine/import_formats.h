#pragma once
// The settings an import reads its source with: the number, date, time and
// boolean conventions of the whole source (TQImportFormats) and the value rules
// of single destination fields (TQImportFieldFormat with its replacements).
//
// Every text here is in the engine's ANSI code page, as the values of the
// import row are; date and time formats use the program's Delphi-style
// notation (platform/os/date_time_format.h).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/regional_settings.h"

namespace kvarnis::import {

// The source's conventions. A new object takes its separators and formats from
// the user's regional settings. An import holds them for its own run: they are
// never installed as the process-wide settings.
class TQImportFormats {
  public:
    TQImportFormats();

    char DecimalSeparator;
    char ThousandSeparator;
    std::string ShortDateFormat;
    std::string LongDateFormat;
    char DateSeparator;
    std::string ShortTimeFormat;
    std::string LongTimeFormat;
    char TimeSeparator;
    std::vector<std::string> BooleanTrue{"True"};
    std::vector<std::string> BooleanFalse{"False"};
    std::vector<std::string> NullValues{"Null"};
    // The currency symbol removed from numbers (ANSI); empty when the user's
    // symbol has no character in the code page.
    std::string CurrencyString;

    // The user's regional settings with these conventions put in: what the
    // run formats and reads cell texts and dates with.
    os::RegionalSettings Settings() const;
};

enum TQuoteAction { qaNone, qaAdd, qaRemove };
enum TQImportCharCase { iccNone, iccUpper, iccLower, iccUpperFirst, iccUpperFirstWord };
enum TQImportCharSet { icsNone, icsAnsi, icsOem };

struct TQImportReplacement {
    std::string TextToFind;
    std::string ReplaceWith;
    bool IgnoreCase = false;
    // "find - replacement", as lists show a replacement.
    std::string DisplayText() const { return TextToFind + " - " + ReplaceWith; }
};

// Value rules of one destination field. In ConstantValue, NullValue and
// DefaultValue the two-character text "''" stands for the empty string.
struct TQImportFieldFormat {
    std::string FieldName;
    std::int64_t GeneratorValue = 0;
    std::int64_t GeneratorStep = 0;   // not 0: the field is a counter
    std::string ConstantValue;
    std::string NullValue;
    std::string DefaultValue;
    std::string LeftQuote;
    std::string RightQuote;
    TQuoteAction QuoteAction = qaNone;
    TQImportCharCase CharCase = iccNone;
    TQImportCharSet CharSet = icsNone;
    std::vector<TQImportReplacement> Replacements;
};

// Applies rules 2 to 7 of a field format (everything but the generator) to one
// value and returns the result.
std::string applyFieldFormat(const TQImportFieldFormat& format, std::string value);

}  // namespace kvarnis::import
