#include "import/engine/value_conversion.h"

#include <charconv>
#include <cmath>
#include <cctype>

#include "import/xls/xls_error.h"
#include "platform/dataset/database_error.h"
#include "platform/os/code_page.h"
#include "platform/os/date_time_format.h"

namespace kvarnis::import {

using dataset::TFieldType;
using dataset::TFieldValue;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool inList(const std::vector<std::string>& list, std::string_view text) {
    for (const std::string& item : list)
        if (os::ansiEqualIgnoringCase(item, text)) return true;
    return false;
}

void eraseAll(std::string& text, char c) {
    std::erase(text, c);
}

void eraseFirst(std::string& text, const std::string& piece) {
    if (piece.empty()) return;
    if (std::size_t at = text.find(piece); at != std::string::npos) text.erase(at, piece.size());
}

void replaceFirstDot(std::string& text, char separator) {
    if (std::size_t at = text.find('.'); at != std::string::npos) text[at] = separator;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

int currentYear() { return os::localNow().year; }

// A two-digit year taken into the century window of 50 years around now.
int widenYear(int year, std::size_t digits) {
    if (digits > 2) return year;
    const int threshold = currentYear() - 50;
    int full = year + threshold / 100 * 100;
    if (full < threshold) full += 100;
    return full;
}

// A small cursor over the text for the date-time reader.
struct Scanner {
    std::string_view s;
    std::size_t pos = 0;
    void skipSpaces() {
        while (pos < s.size() && s[pos] == ' ') ++pos;
    }
    bool number(int& value, std::size_t& digits) {
        skipSpaces();
        std::size_t start = pos;
        long long v = 0;
        while (pos < s.size() && isDigit(s[pos]) && pos - start < 9) v = v * 10 + (s[pos++] - '0');
        digits = pos - start;
        value = static_cast<int>(v);
        return digits > 0;
    }
    bool ch(char c) {
        skipSpaces();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool atEnd() {
        skipSpaces();
        return pos >= s.size();
    }
};

// The order of day, month and year in a short date format: "DMY", "MDY" or "YMD".
std::string dateOrder(const std::string& format) {
    for (char c : format) {
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (u == 'D') return "DMY";
        if (u == 'M') return "MDY";
        if (u == 'Y' || u == 'E') return "YMD";
    }
    return "DMY";
}

bool scanDate(Scanner& sc, const os::RegionalSettings& settings, double& out) {
    int n[3] = {0, 0, 0};
    std::size_t len[3] = {0, 0, 0};
    if (!sc.number(n[0], len[0]) || !sc.ch(settings.dateSeparator) || !sc.number(n[1], len[1])) return false;
    int parts = 2;
    if (sc.ch(settings.dateSeparator)) {
        if (!sc.number(n[2], len[2])) return false;
        parts = 3;
    }
    const std::string order = dateOrder(settings.shortDateFormat);
    int y, m, d;
    std::size_t yLen = 4;
    if (parts == 2) {
        y = currentYear();
        if (order == "MDY" || order == "YMD") m = n[0], d = n[1];
        else d = n[0], m = n[1];
    } else if (order == "DMY") {
        d = n[0], m = n[1], y = n[2], yLen = len[2];
    } else if (order == "MDY") {
        m = n[0], d = n[1], y = n[2], yLen = len[2];
    } else {
        y = n[0], m = n[1], d = n[2], yLen = len[0];
    }
    y = widenYear(y, yLen);
    std::optional<double> v = encodeDateTime(y, m, d);
    if (!v) return false;
    out = *v;
    return true;
}

bool matchWord(Scanner& sc, const std::string& word) {
    sc.skipSpaces();
    if (word.empty() || sc.s.size() - sc.pos < word.size()) return false;
    if (!os::ansiEqualIgnoringCase(sc.s.substr(sc.pos, word.size()), word)) return false;
    sc.pos += word.size();
    return true;
}

bool scanTime(Scanner& sc, const os::RegionalSettings& settings, double& out) {
    int h = 0, m = 0, s = 0, ms = 0;
    std::size_t len = 0;
    if (!sc.number(h, len) || !sc.ch(settings.timeSeparator) || !sc.number(m, len)) return false;
    if (sc.ch(settings.timeSeparator)) {
        if (!sc.number(s, len)) return false;
        if (sc.ch(settings.decimalSeparator) || sc.ch('.')) {
            if (!sc.number(ms, len)) return false;
        }
    }
    const std::string am = os::utf8ToAnsi(settings.timeAMString), pm = os::utf8ToAnsi(settings.timePMString);
    bool isPm = false, isAm = false;
    if (matchWord(sc, "PM") || matchWord(sc, pm)) isPm = true;
    else if (matchWord(sc, "AM") || matchWord(sc, am)) isAm = true;
    if (isPm || isAm) {
        if (h == 0 || h > 12) return false;
        if (isPm && h < 12) h += 12;
        if (isAm && h == 12) h = 0;
    }
    if (h > 23 || m > 59 || s > 59 || ms > 999) return false;
    out = (h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms) / 86400000.0;
    return true;
}

}  // namespace

std::string trimText(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
    return std::string(text.substr(b, e - b));
}

std::optional<double> readFloat(std::string_view text, char decimalSeparator) {
    std::string t = trimText(text);
    std::size_t i = 0;
    std::string plain;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') plain += '-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < t.size() && isDigit(t[i])) plain += t[i++], ++digits;
    if (i < t.size() && t[i] == decimalSeparator) {
        plain += '.';
        ++i;
        while (i < t.size() && isDigit(t[i])) plain += t[i++], ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
        std::size_t expDigits = 0;
        while (i < t.size() && isDigit(t[i])) plain += t[i++], ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> encodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, static_cast<unsigned>(month)))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    const double days = static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                                            daysFromCivil(1899, 12, 30));
    const double time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
    // Before 1899-12-30 the fraction counts away from zero, as date serials do.
    return days < 0 ? days - time : days + time;
}

std::optional<double> readDateTime(std::string_view text, const os::RegionalSettings& settings) {
    const std::string t = trimText(text);
    if (t.empty()) return std::nullopt;
    Scanner sc{t};
    double date = 0, time = 0;
    if (scanDate(sc, settings, date)) {
        if (sc.atEnd()) return date;
        if (!scanTime(sc, settings, time) || !sc.atEnd()) return std::nullopt;
        return date < 0 ? date - time : date + time;
    }
    Scanner tc{t};
    if (scanTime(tc, settings, time) && tc.atEnd()) return time;
    return std::nullopt;
}

double readDatePositional(std::string_view text, const os::RegionalSettings& settings) {
    std::string format = os::ansiUpperCase(os::utf8ToAnsi(settings.shortDateFormat));
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool haveYear = false, haveMonth = false, haveDay = false;
    std::size_t f = 0, p = 0;
    // Reads `count` characters as a number; a piece that is not a number is
    // read again keeping only its digits, and 0 then ends the walk.
    auto piece = [&](std::size_t count, int& value) -> bool {
        if (p + count > text.size()) return false;
        std::string_view s = text.substr(p, count);
        p += count;
        int v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc() && end == s.data() + s.size()) {
            value = v;
            return true;
        }
        v = 0;
        for (char c : s)
            if (isDigit(c)) v = v * 10 + (c - '0');
        value = v;
        return v != 0;
    };
    auto run = [&](char c) {
        std::size_t n = 0;
        while (f + n < format.size() && format[f + n] == c) ++n;
        return n;
    };
    auto monthName = [&](const std::array<std::string, 12>& names) -> bool {
        const std::string rest = os::ansiUpperCase(text.substr(p));
        for (int i = 0; i < 12; ++i) {
            const std::string name = os::ansiUpperCase(os::utf8ToAnsi(names[static_cast<std::size_t>(i)]));
            if (!name.empty() && rest.find(name) != std::string::npos) {
                month = i + 1;
                p += name.size();
                return true;
            }
        }
        return false;
    };
    while (f < format.size()) {
        const char c = format[f];
        std::size_t n = run(c);
        if (c == 'Y') {
            std::size_t take = n >= 4 ? 4 : n >= 2 ? 2 : 1;
            if (!piece(take, year)) return 0;
            // A short year is one of this century: "08" and "8" are 2008.
            if (take < 4) year += 2000;
            haveYear = true;
            f += n;
        } else if (c == 'M') {
            if (n >= 4) {
                if (!monthName(settings.longMonthNames) && !monthName(settings.genitiveMonthNames)) return 0;
            } else if (n == 3) {
                if (!monthName(settings.shortMonthNames)) return 0;
            } else if (!piece(n, month)) {
                return 0;
            }
            haveMonth = true;
            f += n;
        } else if (c == 'D' || c == 'H' || c == 'N' || c == 'S') {
            std::size_t take = n >= 2 ? 2 : 1;
            int& target = c == 'D' ? day : c == 'H' ? hour : c == 'N' ? minute : second;
            if (!piece(take, target)) return 0;
            if (c == 'D') haveDay = true;
            f += n;
        } else if (c == 'A' && f + 1 < format.size() && (format[f + 1] == 'P' || format[f + 1] == 'M')) {
            // "AP", "AMPM" or "AM/PM": an A or P marker in the text.
            f += format.compare(f, 5, "AM/PM") == 0 ? 5 : format.compare(f, 4, "AMPM") == 0 ? 4 : 2;
            if (p >= text.size()) return 0;
            const char m = os::ansiUpperChar(text[p++]);
            if (m == 'P') {
                if (hour < 12) hour += 12;
            } else if (m == 'A') {
                if (hour == 12) hour = 0;
            } else {
                return 0;
            }
            if (p < text.size() && os::ansiUpperChar(text[p]) == 'M') ++p;
        } else {
            const char wanted = c == '/' ? settings.dateSeparator : c == ':' ? settings.timeSeparator : c;
            if (p >= text.size() || os::ansiUpperChar(text[p]) != os::ansiUpperChar(wanted)) return 0;
            ++p;
            ++f;
        }
    }
    if (!haveYear || !haveMonth || !haveDay) return 0;
    return encodeDateTime(year, month, day, hour, minute, second).value_or(0);
}

TFieldValue convertText(TFieldType type, const std::string& rawText, const TQImportFormats& formats,
                        const os::RegionalSettings& settings, std::string* dateFailure) {
    const std::string text = trimText(rawText);
    if (inList(formats.NullValues, text)) return TFieldValue::Null();
    const char ts = formats.ThousandSeparator;
    const char ds = formats.DecimalSeparator;
    switch (type) {
        case dataset::ftString:
        case dataset::ftFixedChar:
        case dataset::ftMemo:
        case dataset::ftFmtMemo:
        case dataset::ftBlob:
        case dataset::ftWideString:
        case dataset::ftGuid:
            return TFieldValue(rawText);

        case dataset::ftSmallint:
        case dataset::ftInteger:
        case dataset::ftWord:
        case dataset::ftAutoInc:
        case dataset::ftLargeint: {
            if (text.empty()) return TFieldValue::Null();
            std::string t = text;
            eraseFirst(t, formats.CurrencyString);
            eraseAll(t, ts);
            replaceFirstDot(t, ds);
            if (std::optional<double> v = readFloat(t, ds)) {
                const double whole = std::trunc(*v);
                if (whole >= 9223372036854775808.0 || whole < -9223372036854775808.0)
                    throw FieldFitError(formatMessage("Число %s вне пределов целого поля", os::ansiToUtf8(text).c_str()));
                return TFieldValue(static_cast<std::int64_t>(whole));
            }
            if (inList(formats.BooleanTrue, text)) return TFieldValue(std::int64_t{1});
            if (inList(formats.BooleanFalse, text)) return TFieldValue(std::int64_t{0});
            throw FieldConversionError(formatMessage("\"%s\" не является целым числом", os::ansiToUtf8(text).c_str()));
        }

        case dataset::ftBoolean:
            return TFieldValue(inList(formats.BooleanTrue, text));

        case dataset::ftFloat:
        case dataset::ftBCD:
        case dataset::ftFMTBcd: {
            std::string t = text;
            replaceFirstDot(t, ds);
            if (t.empty() || os::ansiEqualIgnoringCase(t, "NULL")) return TFieldValue::Null();
            eraseFirst(t, formats.CurrencyString);
            eraseAll(t, ts);
            if (std::optional<double> v = readFloat(t, ds)) return TFieldValue(*v);
            throw FieldConversionError(
                formatMessage("\"%s\" не является числом с плавающей точкой", os::ansiToUtf8(text).c_str()));
        }

        case dataset::ftCurrency: {
            std::string t = text;
            eraseFirst(t, formats.CurrencyString);
            eraseAll(t, ts);
            if (std::optional<double> v = readFloat(t, ds)) return TFieldValue(std::round(*v * 10000.0) / 10000.0);
            throw FieldConversionError(formatMessage("\"%s\" не является денежной суммой", os::ansiToUtf8(text).c_str()));
        }

        case dataset::ftDate:
        case dataset::ftTime:
        case dataset::ftDateTime:
        case dataset::ftTimeStamp: {
            if (text.empty()) return TFieldValue::Null();
            if (std::optional<double> v = readDateTime(text, settings)) return TFieldValue(dataset::TDateTime{*v});
            if (double v = readDatePositional(text, settings); v != 0) return TFieldValue(dataset::TDateTime{v});
            if (std::optional<double> v = readFloat(text, ds); v && *v > -693594 && *v < 2958466)
                return TFieldValue(dataset::TDateTime{*v});
            const std::string message = formatMessage("Неверный формат даты \"%s\"", os::ansiToUtf8(text).c_str());
            if (dateFailure) {
                *dateFailure = message;
                return TFieldValue::Null();
            }
            throw FieldConversionError(message);
        }

        default:
            throw FieldConversionError("Неизвестный тип поля");
    }
}

void storeFieldValue(dataset::TField& field, const TFieldValue& value) {
    const TFieldType type = field.DataType();
    if (value.kind() == TFieldValue::Kind::String && field.Size() > 0 &&
        (type == dataset::ftString || type == dataset::ftFixedChar || type == dataset::ftWideString) &&
        value.String().size() > static_cast<std::size_t>(field.Size()))
        throw FieldFitError(formatMessage("Значение \"%s\" длиннее поля %s (%d знаков)",
                                          os::ansiToUtf8(value.String()).c_str(),
                                          os::ansiToUtf8(field.FieldName()).c_str(), field.Size()));
    try {
        if (value.IsNull()) field.Clear();
        else if (value.kind() == TFieldValue::Kind::String) field.SetAsString(value.String());
        else field.SetAsVariant(value);
    } catch (const dataset::EDatabaseError& e) {
        throw FieldFitError(e.what());
    }
}

}  // namespace kvarnis::import
