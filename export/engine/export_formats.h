#pragma once
// TQExportFormats: how the export engine writes numbers, dates, times,
// booleans and nulls. A new object takes its date, time and currency formats
// from the user's regional settings; the number patterns are fixed.
//
// Defaults: IntegerFormat "#,###,##0", FloatFormat "#,###,##0.00",
// DateFormat the short date format, TimeFormat the short time format,
// DateTimeFormat the two joined by a blank, CurrencyFormat "#,###,##0.00"
// with the currency symbol placed as the regional settings place it (before,
// after, before with a blank, after with a blank), BooleanTrue "true",
// BooleanFalse "false", NullString "". Setting a format or boolean text to
// the empty text restores its default, except FloatFormat: an empty float
// format stays empty and floats are then written in their general form
// ("1234,5"). NullString is kept trimmed.
//
// The currency symbol goes into the pattern quoted when it holds characters
// the pattern language reads ("р." would lose its dot to the decimal point),
// and is left out when the ANSI code page has no character for it (as for
// "₽" in windows-1251), so that no "?" appears in every amount.
//
// Texts are ANSI. Number patterns use "#", "0", "," and "."; date and time
// formats the program's Delphi-style notation (platform/os/date_time_format.h).

#include <string>

namespace kvarnis::qexport {

class TQExportFormats {
  public:
    TQExportFormats();

    const std::string& IntegerFormat() const { return integer_; }
    const std::string& FloatFormat() const { return float_; }
    const std::string& DateFormat() const { return date_; }
    const std::string& TimeFormat() const { return time_; }
    const std::string& DateTimeFormat() const { return dateTime_; }
    const std::string& CurrencyFormat() const { return currency_; }
    const std::string& BooleanTrue() const { return true_; }
    const std::string& BooleanFalse() const { return false_; }
    const std::string& NullString() const { return null_; }

    void SetIntegerFormat(std::string value);
    void SetFloatFormat(std::string value);
    void SetDateFormat(std::string value);
    void SetTimeFormat(std::string value);
    void SetDateTimeFormat(std::string value);
    void SetCurrencyFormat(std::string value);
    void SetBooleanTrue(std::string value);
    void SetBooleanFalse(std::string value);
    void SetNullString(std::string value);

    // Every setting back to its default (read from the current regional settings).
    void ResetFormats();

    static constexpr const char* kDefaultIntegerFormat = "#,###,##0";
    static constexpr const char* kDefaultFloatFormat = "#,###,##0.00";
    static constexpr const char* kDefaultBooleanTrue = "true";
    static constexpr const char* kDefaultBooleanFalse = "false";
    // The defaults that come from the regional settings.
    static std::string DefaultDateFormat();
    static std::string DefaultTimeFormat();
    static std::string DefaultDateTimeFormat();
    static std::string DefaultCurrencyFormat();

  private:
    std::string integer_, float_, date_, time_, dateTime_, currency_, true_, false_, null_;
};

}  // namespace kvarnis::qexport
