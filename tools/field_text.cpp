#include "tools/field_text.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "dbengine/values/date_text.h"
#include "dbengine/values/day_time.h"
#include "dbengine/values/locale_text.h"
#include "dbengine/values/platform_errors.h"
#include "platform/os/code_page.h"

namespace kvarnis::tools {
namespace {

using engine::StorageType;
using engine::TABSVariant;
namespace messages = engine::platform_messages;

[[noreturn]] void invalid(std::string_view message, std::string_view utf8) {
    engine::throwConvertError(message, os::utf8ToAnsi(utf8));
}

std::int64_t integerIn(std::string_view text, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        invalid(messages::kInvalidInteger, text);
    return value;
}

long double real(std::string_view text) {
    // The engine's own reading: "." as the separator in every locale.
    return engine::textToReal(os::utf8ToAnsi(text));
}

bool logical(std::string_view text) {
    const std::string upper = os::utf8UpperCase(text);
    if (upper == "TRUE" || upper == "1") return true;
    if (upper == "FALSE" || upper == "0") return false;
    invalid("'%s' is not a valid boolean value", text);
}

std::string two(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string dateText(std::int32_t day) {
    if (day == engine::kEmptyDate) return {};
    const engine::CivilDate d = engine::civilFromDayNumber(day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::string timeText(std::int32_t ms) {
    const engine::TimeOfDay t = engine::timeOfDayFromMilliseconds(ms);
    std::string out = two(t.hour) + ":" + two(t.minute) + ":" + two(t.second);
    if (t.millisecond) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%03d", t.millisecond);
        out += buf;
    }
    return out;
}

// Splits ".mmm" (one to three digits) off the end of a time as dump writes
// it; answers the milliseconds, 0 when there are none.
int takeMilliseconds(std::string_view& text) {
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || text.size() - dot < 2 || text.size() - dot > 4) return 0;
    int ms = 0;
    for (std::size_t i = dot + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        ms = ms * 10 + (text[i] - '0');
    }
    for (std::size_t i = text.size() - dot - 1; i < 3; ++i) ms *= 10;
    text = text.substr(0, dot);
    return ms;
}

template <class T>
std::string shortest(T value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

}  // namespace

TABSVariant ValueFromText(std::string_view text, StorageType type, std::int32_t size) {
    using S = StorageType;
    TABSVariant value(type);
    switch (type) {
        case S::FixedAnsiString:
        case S::AnsiString: {
            const std::string ansi = os::utf8ToAnsi(text);
            if (static_cast<std::int64_t>(ansi.size()) > size)
                throw std::length_error("text of " + std::to_string(ansi.size()) +
                                        " characters does not fit a field of size " +
                                        std::to_string(size));
            value.SetString(ansi);
            return value;
        }
        case S::FixedWideString:
        case S::WideString: {
            const std::u16string wide = os::utf8ToUtf16(text);
            if (static_cast<std::int64_t>(wide.size()) > size)
                throw std::length_error("text of " + std::to_string(wide.size()) +
                                        " characters does not fit a field of size " +
                                        std::to_string(size));
            value.SetWideString(wide);
            return value;
        }
        case S::Shortint:
            value.SetShortint(static_cast<std::int8_t>(integerIn(text, INT8_MIN, INT8_MAX)));
            return value;
        case S::Smallint:
            value.SetSmallint(static_cast<std::int16_t>(integerIn(text, INT16_MIN, INT16_MAX)));
            return value;
        case S::Integer:
            value.SetInteger(static_cast<std::int32_t>(integerIn(text, INT32_MIN, INT32_MAX)));
            return value;
        case S::Largeint:
            value.SetLargeint(integerIn(text, INT64_MIN, INT64_MAX));
            return value;
        case S::Byte:
            value.SetByte(static_cast<std::uint8_t>(integerIn(text, 0, UINT8_MAX)));
            return value;
        case S::Word:
            value.SetWord(static_cast<std::uint16_t>(integerIn(text, 0, UINT16_MAX)));
            return value;
        case S::Cardinal:
            value.SetCardinal(static_cast<std::uint32_t>(integerIn(text, 0, UINT32_MAX)));
            return value;
        case S::Single:
            value.SetSingle(static_cast<float>(real(text)));
            return value;
        case S::Double:
            value.SetDouble(static_cast<double>(real(text)));
            return value;
        case S::Extended:
            value.SetExtended(real(text));
            return value;
        case S::Currency:
            value.SetCurrency(static_cast<double>(real(text)));
            return value;
        case S::Logical:
            value.SetLogical(logical(text));
            return value;
        case S::Date: {
            const auto parsed = engine::parseDateDigitGroups(text);
            if (!parsed || parsed->time != 0 || text.size() != 10)
                invalid(messages::kInvalidDate, text);
            value.SetDate(parsed->date);
            return value;
        }
        case S::Time: {
            std::string_view rest = text;
            const int ms = takeMilliseconds(rest);
            const auto parsed = engine::parseTimeDigitGroups(rest);
            if (!parsed) invalid(messages::kInvalidTime, text);
            value.SetTime(*parsed + ms);
            return value;
        }
        case S::DateTime: {
            std::string_view rest = text;
            const int ms = takeMilliseconds(rest);
            auto parsed = engine::parseDateDigitGroups(rest);
            if (!parsed || (ms && rest.size() == 10)) invalid(messages::kInvalidDateTime, text);
            parsed->time += ms;
            value.SetDateTime(*parsed);
            return value;
        }
        default:
            throw std::invalid_argument(engine::storageTypeName(type) +
                                        " values cannot be given as text");
    }
}

std::string TextOfValue(const TABSVariant& value) {
    using S = StorageType;
    if (value.IsNull()) return {};
    switch (value.type()) {
        case S::FixedAnsiString:
        case S::AnsiString:
        case S::Memo:
            return os::ansiToUtf8(value.AsString());
        case S::FixedWideString:
        case S::WideString:
        case S::WideMemo:
            return os::utf16ToUtf8(value.AsWideString());
        case S::Shortint:
        case S::Smallint:
        case S::Integer:
        case S::Largeint:
        case S::Byte:
        case S::Word:
        case S::Cardinal:
            return std::to_string(value.AsLargeint());
        // Reals as the double they read as (kvarnis-db dump shows them so).
        case S::Single:
        case S::Double:
        case S::Currency:
        case S::Extended:
            return shortest(value.AsDouble());
        case S::Logical:
            return value.AsLogical() ? "true" : "false";
        case S::Date:
            return dateText(value.AsDate());
        case S::Time:
            return timeText(value.AsTime());
        case S::DateTime: {
            const engine::EngineDateTime dt = value.AsDateTime();
            if (dt.date == engine::kEmptyDate) return timeText(dt.time);
            return dateText(dt.date) + " " + timeText(dt.time);
        }
        case S::Bytes:
        case S::VarBytes: {
            static const char kDigits[] = "0123456789abcdef";
            std::string text = "0x";
            for (std::int32_t i = 0; i < value.dataSize(); ++i) {
                text += kDigits[value.data()[i] >> 4];
                text += kDigits[value.data()[i] & 15];
            }
            return text;
        }
        default:
            return "<" + std::to_string(value.dataSize()) + " bytes>";
    }
}

}  // namespace kvarnis::tools
