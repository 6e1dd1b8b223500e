#include "platform/dataset/typed_fields.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/dataset/database_error.h"
#include "platform/dataset/value_text.h"
#include "platform/os/code_page.h"

namespace kvarnis::dataset {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (os::ansiUpperChar(text[i]) != os::ansiUpperChar(prefix[i])) return false;
    return true;
}

bool IsBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string BytesToText(const TFieldValue& v) {
    if (v.kind() == TFieldValue::Kind::String) return v.String();
    if (v.kind() == TFieldValue::Kind::Bytes)
        return std::string(v.Bytes().begin(), v.Bytes().end());
    return {};
}

TBytes TextToBytes(std::string_view s) { return TBytes(s.begin(), s.end()); }

}  // namespace

// --- Strings -----------------------------------------------------------------

TStringField::TStringField(std::string fieldName, int size, TFieldType type)
    : TField(type, std::move(fieldName), size) {}

std::string TStringField::AsString() const {
    TFieldValue v = ReadValue();
    return v.kind() == TFieldValue::Kind::String ? v.String() : std::string();
}

void TStringField::SetAsString(std::string_view value) {
    if (Size() > 0 && value.size() > static_cast<std::size_t>(Size()))
        value = value.substr(0, Size());
    SetData(TFieldValue(std::string(value)));
}

std::int64_t TStringField::AsInteger() const {
    const std::string s = AsString();
    std::int64_t v = 0;
    if (!TryTextToInteger(s, v)) ConvertError(messages::kInvalidIntegerValue, s);
    return v;
}

void TStringField::SetAsInteger(std::int64_t value) { SetAsString(std::to_string(value)); }

double TStringField::AsFloat() const {
    const std::string s = AsString();
    double v = 0;
    if (!TryTextToFloat(s, v)) ConvertError(messages::kInvalidFloatValue, s);
    return v;
}

void TStringField::SetAsFloat(double value) { SetAsString(FloatToText(value)); }

TDateTime TStringField::AsDateTime() const {
    const std::string s = AsString();
    TDateTime v;
    if (!TryTextToDateTime(s, v)) ConvertError(messages::kInvalidDateTimeValue, s);
    return v;
}

void TStringField::SetAsDateTime(TDateTime value) { SetAsString(DateTimeToText(value)); }

bool TStringField::AsBoolean() const {
    const std::string s = AsString();
    return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

void TStringField::SetAsBoolean(bool value) { SetAsString(value ? "T" : "F"); }

TFieldValue TStringField::AsVariant() const {
    TFieldValue v = ReadValue();
    return v.kind() == TFieldValue::Kind::String ? v : TFieldValue();
}

void TStringField::SetAsVariant(const TFieldValue& value) { TField::SetAsVariant(value); }

TGuidField::TGuidField(std::string fieldName) : TStringField(std::move(fieldName), 38, ftGuid) {}

void TGuidField::SetAsString(std::string_view value) {
    if (value.empty()) {
        Clear();
        return;
    }
    bool ok = value.size() == 38 && value.front() == '{' && value.back() == '}';
    for (std::size_t i = 1; ok && i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        ok = dash ? value[i] == '-' : std::isxdigit(static_cast<unsigned char>(value[i])) != 0;
    }
    if (!ok) ConvertError(messages::kInvalidGuidValue, value);
    TStringField::SetAsString(value);
}

TWideStringField::TWideStringField(std::string fieldName, int size)
    : TField(ftWideString, std::move(fieldName), size) {}

std::u16string TWideStringField::AsWideString() const {
    TFieldValue v = ReadValue();
    if (v.kind() == TFieldValue::Kind::WideString) return v.WideString();
    if (v.kind() == TFieldValue::Kind::String) return os::ansiToUtf16(v.String());
    return {};
}

void TWideStringField::SetAsWideString(std::u16string value) {
    if (Size() > 0 && value.size() > static_cast<std::size_t>(Size())) value.resize(Size());
    SetData(TFieldValue(std::move(value)));
}

std::string TWideStringField::AsString() const { return os::utf16ToAnsi(AsWideString()); }

void TWideStringField::SetAsString(std::string_view value) {
    SetAsWideString(os::ansiToUtf16(value));
}

TFieldValue TWideStringField::AsVariant() const {
    return IsNull() ? TFieldValue() : TFieldValue(AsWideString());
}

void TWideStringField::SetAsVariant(const TFieldValue& value) {
    if (value.kind() == TFieldValue::Kind::WideString)
        SetAsWideString(value.WideString());
    else
        TField::SetAsVariant(value);
}

// --- Integers ----------------------------------------------------------------

TNumericField::TNumericField(TFieldType type, std::string fieldName)
    : TField(type, std::move(fieldName)) {
    SetAlignment(taRightJustify);
}

TIntegerField::TIntegerField(std::string fieldName)
    : TIntegerField(ftInteger, std::move(fieldName), std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()) {}

TIntegerField::TIntegerField(TFieldType type, std::string fieldName, std::int64_t typeMin,
                             std::int64_t typeMax)
    : TNumericField(type, std::move(fieldName)),
      typeMin_(typeMin),
      typeMax_(typeMax),
      minValue_(typeMin),
      maxValue_(typeMax) {}

void TIntegerField::SetRange(std::int64_t minValue, std::int64_t maxValue) {
    if (minValue == 0 && maxValue == 0) {
        minValue_ = typeMin_;
        maxValue_ = typeMax_;
    } else {
        minValue_ = std::max(minValue, typeMin_);
        maxValue_ = std::min(maxValue, typeMax_);
    }
}

std::string TIntegerField::AsString() const {
    TFieldValue v = ReadValue();
    return v.IsNull() ? std::string() : std::to_string(AsInteger());
}

void TIntegerField::SetAsString(std::string_view value) {
    if (IsBlank(value)) {
        Clear();
        return;
    }
    std::int64_t v = 0;
    if (!TryTextToInteger(value, v)) ConvertError(messages::kInvalidIntegerValue, value);
    SetAsInteger(v);
}

std::int64_t TIntegerField::AsInteger() const {
    TFieldValue v = ReadValue();
    if (v.kind() == TFieldValue::Kind::Integer) return v.Integer();
    return v.IsNumeric() ? static_cast<std::int64_t>(v.Number()) : 0;
}

void TIntegerField::SetAsInteger(std::int64_t value) {
    if (value < minValue_ || value > maxValue_)
        RangeError(std::to_string(value), std::to_string(minValue_), std::to_string(maxValue_));
    SetData(TFieldValue(value));
}

double TIntegerField::AsFloat() const { return static_cast<double>(AsInteger()); }

void TIntegerField::SetAsFloat(double value) {
    const double r = std::nearbyint(value);
    // 2^63 itself rounds into the int64 range as a double: compare against it exactly.
    const bool fits = r >= -9223372036854775808.0 && r < 9223372036854775808.0;
    if (!fits || r < static_cast<double>(minValue_) || r > static_cast<double>(maxValue_))
        RangeError(FloatToText(value), std::to_string(minValue_), std::to_string(maxValue_));
    SetAsInteger(static_cast<std::int64_t>(r));
}

bool TIntegerField::AsBoolean() const { return AsInteger() != 0; }
void TIntegerField::SetAsBoolean(bool value) { SetAsInteger(value ? 1 : 0); }

TFieldValue TIntegerField::AsVariant() const {
    return IsNull() ? TFieldValue() : TFieldValue(AsInteger());
}

void TIntegerField::SetAsVariant(const TFieldValue& value) { TField::SetAsVariant(value); }

std::string TIntegerField::GetText(bool displayText) const {
    if (IsNull()) return {};
    const std::string& format =
        displayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
    return format.empty() ? std::to_string(AsInteger())
                          : FormatFloat(format, static_cast<double>(AsInteger()));
}

TSmallintField::TSmallintField(std::string fieldName)
    : TIntegerField(ftSmallint, std::move(fieldName), -32768, 32767) {}

TWordField::TWordField(std::string fieldName)
    : TIntegerField(ftWord, std::move(fieldName), 0, 65535) {}

TAutoIncField::TAutoIncField(std::string fieldName)
    : TIntegerField(ftAutoInc, std::move(fieldName), std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()) {}

TLargeintField::TLargeintField(std::string fieldName)
    : TIntegerField(ftLargeint, std::move(fieldName), std::numeric_limits<std::int64_t>::min(),
                    std::numeric_limits<std::int64_t>::max()) {}

// --- Reals -------------------------------------------------------------------

TFloatField::TFloatField(std::string fieldName) : TFloatField(ftFloat, std::move(fieldName)) {}

TFloatField::TFloatField(TFieldType type, std::string fieldName)
    : TNumericField(type, std::move(fieldName)) {}

void TFloatField::SetRange(double minValue, double maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
}

std::string TFloatField::AsString() const {
    return IsNull() ? std::string() : FloatToText(AsFloat(), precision_);
}

void TFloatField::SetAsString(std::string_view value) {
    if (IsBlank(value)) {
        Clear();
        return;
    }
    double v = 0;
    if (!TryTextToFloat(value, v)) ConvertError(messages::kInvalidFloatValue, value);
    SetAsFloat(v);
}

std::int64_t TFloatField::AsInteger() const {
    const double v = std::nearbyint(AsFloat());
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        ConvertError(messages::kInvalidIntegerValue, FloatToText(AsFloat()));
    return static_cast<std::int64_t>(v);
}

void TFloatField::SetAsInteger(std::int64_t value) { SetAsFloat(static_cast<double>(value)); }

double TFloatField::AsFloat() const {
    TFieldValue v = ReadValue();
    return v.IsNumeric() ? v.Number() : 0;
}

void TFloatField::SetAsFloat(double value) {
    if (!std::isfinite(value)) ConvertError(messages::kInvalidFloatValue, FloatToText(value));
    if ((minValue_ != 0 || maxValue_ != 0) && (value < minValue_ || value > maxValue_))
        RangeError(FloatToText(value), FloatToText(minValue_), FloatToText(maxValue_));
    SetData(TFieldValue(value));
}

TFieldValue TFloatField::AsVariant() const {
    return IsNull() ? TFieldValue() : TFieldValue(AsFloat());
}

void TFloatField::SetAsVariant(const TFieldValue& value) { TField::SetAsVariant(value); }

std::string TFloatField::GetText(bool displayText) const {
    if (IsNull()) return {};
    const double v = AsFloat();
    const std::string& format =
        displayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
    if (!format.empty()) return FormatFloat(format, v);
    if (currency_) return displayText ? CurrencyToText(v) : FloatToText(v, precision_);
    return FloatToText(v, precision_);
}

TCurrencyField::TCurrencyField(std::string fieldName)
    : TFloatField(ftCurrency, std::move(fieldName)) {
    SetCurrency(true);
}

// --- Booleans ----------------------------------------------------------------

TBooleanField::TBooleanField(std::string fieldName) : TField(ftBoolean, std::move(fieldName)) {}

std::string TBooleanField::TrueText() const {
    if (displayValues_.empty()) return "True";
    return displayValues_.substr(0, displayValues_.find(';'));
}

std::string TBooleanField::FalseText() const {
    if (displayValues_.empty()) return "False";
    const auto sep = displayValues_.find(';');
    return sep == std::string::npos ? std::string() : displayValues_.substr(sep + 1);
}

std::string TBooleanField::AsString() const {
    if (IsNull()) return {};
    return AsBoolean() ? TrueText() : FalseText();
}

void TBooleanField::SetAsString(std::string_view value) {
    if (value.empty()) {
        Clear();
        return;
    }
    const std::string t = TrueText(), f = FalseText();
    if (!t.empty() && StartsWithIgnoringCase(t, value))
        SetAsBoolean(true);
    else if (!f.empty() && StartsWithIgnoringCase(f, value))
        SetAsBoolean(false);
    else
        ConvertError(messages::kInvalidBoolValue, value);
}

bool TBooleanField::AsBoolean() const {
    TFieldValue v = ReadValue();
    return v.IsNumeric() && v.Number() != 0;
}

void TBooleanField::SetAsBoolean(bool value) { SetData(TFieldValue(value)); }
std::int64_t TBooleanField::AsInteger() const { return AsBoolean() ? 1 : 0; }
void TBooleanField::SetAsInteger(std::int64_t value) { SetAsBoolean(value != 0); }

TFieldValue TBooleanField::AsVariant() const {
    return IsNull() ? TFieldValue() : TFieldValue(AsBoolean());
}

void TBooleanField::SetAsVariant(const TFieldValue& value) { TField::SetAsVariant(value); }

// --- Dates and times ---------------------------------------------------------

TDateTimeField::TDateTimeField(std::string fieldName)
    : TDateTimeField(ftDateTime, std::move(fieldName)) {}

TDateTimeField::TDateTimeField(TFieldType type, std::string fieldName)
    : TField(type, std::move(fieldName)) {}

TDateField::TDateField(std::string fieldName) : TDateTimeField(ftDate, std::move(fieldName)) {}

TTimeField::TTimeField(std::string fieldName) : TDateTimeField(ftTime, std::move(fieldName)) {}

std::string TDateTimeField::AsString() const { return GetText(false); }

std::string TDateTimeField::GetText(bool displayText) const {
    if (IsNull()) return {};
    const TDateTime v = AsDateTime();
    if (displayText && !displayFormat_.empty()) return FormatDateTimeText(displayFormat_, v);
    switch (DataType()) {
        case ftDate:
            return DateToText(v);
        case ftTime:
            return TimeToText(v);
        default:
            return DateTimeToText(v);
    }
}

void TDateTimeField::SetAsString(std::string_view value) {
    if (IsBlank(value)) {
        Clear();
        return;
    }
    TDateTime v;
    switch (DataType()) {
        case ftDate:
            if (!TryTextToDate(value, v)) ConvertError(messages::kInvalidDateValue, value);
            break;
        case ftTime:
            if (!TryTextToTime(value, v)) ConvertError(messages::kInvalidTimeValue, value);
            break;
        default:
            if (!TryTextToDateTime(value, v)) ConvertError(messages::kInvalidDateTimeValue, value);
    }
    SetAsDateTime(v);
}

TDateTime TDateTimeField::AsDateTime() const {
    TFieldValue v = ReadValue();
    return TDateTime{v.IsNumeric() ? v.Number() : 0};
}

void TDateTimeField::SetAsDateTime(TDateTime value) {
    if (!IsValidDateTime(value.value))
        ConvertError(messages::kInvalidDateTimeValue, FloatToText(value.value));
    if (DataType() == ftDate) value.value = std::trunc(value.value);
    if (DataType() == ftTime) value.value = std::fabs(value.value - std::trunc(value.value));
    SetData(TFieldValue(value));
}

double TDateTimeField::AsFloat() const { return AsDateTime().value; }
void TDateTimeField::SetAsFloat(double value) { SetAsDateTime(TDateTime{value}); }

TFieldValue TDateTimeField::AsVariant() const {
    return IsNull() ? TFieldValue() : TFieldValue(AsDateTime());
}

void TDateTimeField::SetAsVariant(const TFieldValue& value) { TField::SetAsVariant(value); }

// --- Binary and BLOB ---------------------------------------------------------

TBinaryField::TBinaryField(TFieldType type, std::string fieldName, int size)
    : TField(type, std::move(fieldName), size) {}

std::string TBinaryField::AsString() const { return BytesToText(ReadValue()); }

void TBinaryField::SetAsString(std::string_view value) {
    if (Size() > 0 && value.size() > static_cast<std::size_t>(Size()))
        value = value.substr(0, Size());
    SetData(TFieldValue(TextToBytes(value)));
}

TFieldValue TBinaryField::AsVariant() const {
    return IsNull() ? TFieldValue() : TFieldValue(TextToBytes(AsString()));
}

void TBinaryField::SetAsVariant(const TFieldValue& value) {
    if (value.kind() == TFieldValue::Kind::Bytes)
        SetAsString(BytesToText(value));
    else
        TField::SetAsVariant(value);
}

std::string TBinaryField::GetText(bool) const {
    if (IsNull()) return {};
    std::string name = FieldTypeName(DataType());
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "(" + name + ")";
}

TBytesField::TBytesField(std::string fieldName, int size)
    : TBinaryField(ftBytes, std::move(fieldName), size) {}

TVarBytesField::TVarBytesField(std::string fieldName, int size)
    : TBinaryField(ftVarBytes, std::move(fieldName), size) {}

TBlobField::TBlobField(std::string fieldName, TFieldType type)
    : TField(type, std::move(fieldName)) {}

std::string TBlobField::AsString() const { return BytesToText(ReadValue()); }

void TBlobField::SetAsString(std::string_view value) {
    if (DataType() == ftMemo || DataType() == ftFmtMemo)
        SetData(TFieldValue(std::string(value)));
    else
        SetData(TFieldValue(TextToBytes(value)));
}

TBytes TBlobField::AsBytes() const { return TextToBytes(AsString()); }

void TBlobField::SetAsBytes(TBytes value) { SetData(TFieldValue(std::move(value))); }

TFieldValue TBlobField::AsVariant() const {
    TFieldValue v = ReadValue();
    if (v.IsNull()) return v;
    if (DataType() == ftMemo || DataType() == ftFmtMemo) return TFieldValue(AsString());
    return TFieldValue(AsBytes());
}

void TBlobField::SetAsVariant(const TFieldValue& value) {
    if (value.kind() == TFieldValue::Kind::Bytes)
        SetAsString(BytesToText(value));
    else
        TField::SetAsVariant(value);
}

std::string TBlobField::GetText(bool displayText) const {
    const bool isNull = IsNull();
    if (!displayText && (DataType() == ftMemo || DataType() == ftFmtMemo)) return AsString();
    std::string name = FieldTypeName(DataType());
    if (!isNull)
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "(" + name + ")";
}

TMemoField::TMemoField(std::string fieldName) : TBlobField(std::move(fieldName), ftMemo) {}

TGraphicField::TGraphicField(std::string fieldName) : TBlobField(std::move(fieldName), ftGraphic) {}

}  // namespace kvarnis::dataset
