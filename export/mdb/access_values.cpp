#include "export/mdb/access_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "export/engine/export_error.h"
#include "export/mdb/jet_names.h"
#include "platform/dataset/field.h"
#include "platform/os/code_page.h"

namespace kvarnis::mdb {

using namespace qexport;

namespace {
[[noreturn]] void fail(std::string_view message) { throw EQExportError(std::string(message)); }

std::int64_t readInteger(const std::string& t) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) fail(messages::kTypeMismatch);
    return v;
}

double readNumber(std::string t) {
    for (char& c : t)
        if (c == ',') c = '.';
    double v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) fail(messages::kTypeMismatch);
    return v;
}

// Days since 1899-12-30 of a proleptic Gregorian date.
double dayNumber(int y, int m, int d) {
    auto civil = [](int yy, int mm, int dd) {  // days since 1970-01-01
        yy -= mm <= 2;
        const int era = (yy >= 0 ? yy : yy - 399) / 400;
        const int yoe = yy - era * 400;
        const int doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    };
    return civil(y, m, d) + 25569.0;
}

double readDate(const std::string& t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, n = 0;
    char rest[2];
    bool ok = std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &n) == 3 ||
              (std::sscanf(t.c_str(), "%2d.%2d.%4d%n", &d, &mo, &y, &n) == 3);
    if (!ok) fail(messages::kTypeMismatch);
    const std::string time = t.substr(static_cast<std::size_t>(n));
    if (!time.empty() && std::sscanf(time.c_str(), " %2d:%2d:%2d%1s", &h, &mi, &s, rest) != 3 &&
        (s = 0, std::sscanf(time.c_str(), " %2d:%2d%1s", &h, &mi, rest) != 2))
        fail(messages::kTypeMismatch);
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) fail(messages::kTypeMismatch);
    const double day = dayNumber(y, mo, d);
    const double frac = (h * 3600 + mi * 60 + s) / 86400.0;
    return day >= 0 ? day + frac : day - frac;  // before 1899-12-30 the fraction counts away from 0
}

std::int64_t currencyUnits(double v) {
    const double units = std::round(v * 10000.0);
    if (!(std::fabs(units) < 9.2e18)) fail(messages::kOverflow);
    return static_cast<std::int64_t>(units);
}
}  // namespace

double dateNumber(int year, int month, int day, int hour, int minute, int second) {
    return dayNumber(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

JetColumn accessColumn(const TQExportColumn& e, std::u16string name) {
    JetColumn c;
    c.name = std::move(name);
    switch (e.ColType) {
        case ectInteger:
        case ectBigint: c.type = JetType::Long; break;
        case ectFloat: c.type = JetType::Double; break;
        case ectCurrency: c.type = JetType::Currency; break;
        case ectDate:
        case ectTime:
        case ectDateTime: c.type = JetType::DateTime; break;
        case ectBoolean: c.type = JetType::Boolean; break;
        case ectString:
            if (!e.IsMemo && !e.IsBlob && e.Length < 256) {
                c.type = JetType::Text;
                c.maxChars = e.Length > 0 ? e.Length : 255;
            } else {
                c.type = JetType::Memo;
            }
            break;
        case ectUnknown: c.type = JetType::Memo; break;
    }
    return c;
}

JetValue accessValue(const TQExportColumn& e, const TQExportCol& col, const JetColumn& c,
                     const TQExportFormats& formats) {
    const std::string& text = col.Data;
    if (col.IsNull && col.IsDefault) return std::monostate{};
    if (text.empty() || text == formats.NullString()) return std::monostate{};
    const dataset::TField* field = col.IsDefault ? e.Field : nullptr;
    switch (c.type) {
        case JetType::Long: {
            const std::int64_t v = field ? field->AsInteger() : readInteger(text);
            if (v < INT32_MIN || v > INT32_MAX) fail(messages::kOverflow);
            return v;
        }
        case JetType::Double: return field ? field->AsFloat() : readNumber(text);
        case JetType::Currency: return currencyUnits(field ? field->AsFloat() : readNumber(text));
        case JetType::DateTime: return field ? field->AsDateTime().value : readDate(text);
        case JetType::Boolean: {
            if (field) return field->AsBoolean();
            if (os::ansiEqualIgnoringCase(text, formats.BooleanTrue())) return true;
            if (os::ansiEqualIgnoringCase(text, formats.BooleanFalse())) return false;
            return os::ansiEqualIgnoringCase(text, "true") || text == "-1" || text == "1";
        }
        case JetType::Text: {
            std::u16string s = os::ansiToUtf16(text);
            if (static_cast<int>(s.size()) > c.maxChars) fail(messages::kFieldTooSmall);
            return s;
        }
        default: return os::ansiToUtf16(text);
    }
}

}  // namespace kvarnis::mdb
