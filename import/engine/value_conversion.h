#pragma once
// Reading source texts as the values of destination fields: numbers with the
// source's separators, dates by the source's formats (first as a date-time
// text, then positionally along the short date format, then as a date serial),
// booleans and nulls by the source's word lists.
//
// Texts are ANSI. Conversion failures throw FieldConversionError (the value
// could not be read; the import logs it and posts the row); values that were
// read but do not fit their field throw FieldFitError (the import refuses the
// whole row so that the table never holds a cut or lost value).

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "import/engine/import_formats.h"
#include "platform/dataset/field.h"
#include "platform/dataset/field_value.h"

namespace kvarnis::import {

class FieldConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
class FieldFitError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Trims spaces and control characters (bytes up to 0x20) from both ends.
std::string trimText(std::string_view text);

// A floating-point number with `decimalSeparator` (optional sign, digits, one
// separator, exponent; spaces around allowed); nothing when it does not read.
std::optional<double> readFloat(std::string_view text, char decimalSeparator);

// A date-time text by the settings' short date format order and separators,
// optionally followed by a time, or a time alone; nothing when it does not read.
std::optional<double> readDateTime(std::string_view text, const os::RegionalSettings& settings);

// The positional reader: walks the upper-cased short date format along the
// text. Returns 0 when the text does not follow the format.
double readDatePositional(std::string_view text, const os::RegionalSettings& settings);

// Days since 1899-12-30 of a calendar date and time; nothing when invalid.
std::optional<double> encodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                                     int second = 0, int millisecond = 0);

// The value `text` gives a field of type `type` (null, integer, float,
// boolean, date-time or the text itself). Throws FieldConversionError with the
// message to log; a date that fails is null *and* reported, so it comes back
// through `dateFailure` (the value is then null) instead of a throw.
dataset::TFieldValue convertText(dataset::TFieldType type, const std::string& text, const TQImportFormats& formats,
                                 const os::RegionalSettings& settings, std::string* dateFailure = nullptr);

// Writes the converted value into the field. Texts longer than a fixed-size
// text field and values the field refuses throw FieldFitError.
void storeFieldValue(dataset::TField& field, const dataset::TFieldValue& value);

}  // namespace kvarnis::import
