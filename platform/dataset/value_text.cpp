#include "platform/dataset/value_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/os/date_time_format.h"
#include "platform/os/regional_settings.h"

namespace kvarnis::dataset {
namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr double kMinDateTime = -693593.99999999;  // 0001-01-01 23:59:59.999
constexpr double kMaxDateTime = 2958465.99999999;  // 9999-12-31 23:59:59.999

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Puts the regional thousand separator between groups of three digits.
std::string GroupThousands(const std::string& digits) {
    const char sep = os::regionalSettings().thousandSeparator;
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

// |value| with `decimals` decimals, halves rounded away from zero, split into
// its integer and fraction digits.
void FixedDigits(double value, int decimals, std::string& intPart, std::string& fracPart) {
    long double v = std::fabs(static_cast<long double>(value));
    const long double scale = std::pow(10.0L, decimals);
    if (v * scale < 1e18L) v = std::floor(v * scale + 0.5L) / scale;
    // Up to 4932 integer digits for the largest long double, the point and
    // the decimals: measured first, then written.
    const int length = std::snprintf(nullptr, 0, "%.*Lf", decimals, v);
    std::string s(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) std::snprintf(s.data(), s.size() + 1, "%.*Lf", decimals, v);
    const auto dot = s.find('.');
    intPart = s.substr(0, dot);
    fracPart = dot == std::string::npos ? std::string() : s.substr(dot + 1);
}

// Days since 0001-01-01 of a civil date, and back (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;  // days since 1970-01-01
}

void CivilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

const long kEpochOffset = DaysFromCivil(1899, 12, 30);  // 1970-based day of the date-time epoch

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Whole days and the milliseconds of the day of a date-time number; the
// fraction of a negative number counts forward from its day, as the format defines.
void SplitDateTime(double v, long& days, long& ms) {
    // Outside years 1..9999 (and for NaN) the nearest end of the range stands in.
    if (!(v >= kMinDateTime)) v = kMinDateTime;
    if (v > kMaxDateTime) v = kMaxDateTime;
    days = static_cast<long>(std::trunc(v));
    ms = std::lround(std::fabs(v - static_cast<double>(days)) * kMsPerDay);
    if (ms >= 86400000) {
        ms -= 86400000;
        days += v < 0 ? -1 : 1;
    }
}

os::DateTimeParts PartsOf(TDateTime value) {
    os::DateTimeParts p;
    DecodeDate(value.value, p.year, p.month, p.day);
    DecodeTime(value.value, p.hour, p.minute, p.second, p.millisecond);
    return p;
}

bool ReadNumber(std::string_view& s, int& out, int maxDigits) {
    int n = 0, digits = 0;
    while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front())) &&
           digits < maxDigits) {
        n = n * 10 + (s.front() - '0');
        s.remove_prefix(1);
        ++digits;
    }
    out = n;
    return digits > 0;
}

bool IsDateSeparator(char c) {
    return c == os::regionalSettings().dateSeparator || c == '/' || c == '.' || c == '-';
}

}  // namespace

std::string FloatToText(double value, int precision) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", precision, value);
    std::string s = buf;
    // "1.5E+20" -> "1,5E20"; "1E-05" -> "1E-5".
    const auto e = s.find('E');
    if (e != std::string::npos) {
        std::string mantissa = s.substr(0, e);
        std::string exponent = s.substr(e + 1);
        const bool negative = exponent[0] == '-';
        exponent.erase(0, exponent.find_first_not_of("+-"));
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        s = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    for (char& c : s)
        if (c == '.') c = os::regionalSettings().decimalSeparator;
    return s;
}

std::string FloatToFixed(double value, int decimals, bool thousands) {
    std::string intPart, fracPart;
    FixedDigits(value, decimals, intPart, fracPart);
    std::string out;
    const bool zero = intPart.find_first_not_of('0') == std::string::npos &&
                      fracPart.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !zero) out += '-';
    out += thousands ? GroupThousands(intPart) : intPart;
    if (decimals > 0) {
        out += os::regionalSettings().decimalSeparator;
        out += fracPart;
    }
    return out;
}

std::string CurrencyToText(double value) {
    const auto& rs = os::regionalSettings();
    std::string number = FloatToFixed(std::fabs(value), rs.currencyDecimals, true);
    std::string text;
    switch (rs.currencyFormat) {
        case 0:
            text = rs.currencyString + number;
            break;
        case 1:
            text = number + rs.currencyString;
            break;
        case 2:
            text = rs.currencyString + " " + number;
            break;
        default:
            text = number + " " + rs.currencyString;
            break;
    }
    const bool zero = number.find_first_of("123456789") == std::string::npos;
    return value < 0 && !zero ? "-" + text : text;
}

std::string FormatFloat(std::string_view format, double value) {
    // Split into sections at ';' outside quotes.
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    if (format.empty()) return FloatToText(value);
    std::string section = sections[0];
    bool showSign = value < 0;
    if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
        section = sections[1];
        showSign = false;
    } else if (value == 0 && sections.size() > 2 && !sections[2].empty()) {
        section = sections[2];
    }

    // Read placeholders and literals.
    std::string prefix, suffix;
    int intZeros = 0, fracZeros = 0, fracDigits = 0;
    bool seenDigit = false, seenPoint = false, thousands = false;
    quote = 0;
    for (char c : section) {
        std::string& literal = seenDigit ? suffix : prefix;
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                literal += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '0' || c == '#') {
            if (seenPoint) {
                ++fracDigits;
                if (c == '0') fracZeros = fracDigits;
            } else if (c == '0' || intZeros > 0) {
                intZeros += c == '0';
            }
            seenDigit = true;
            suffix.clear();
        } else if (c == '.') {
            seenPoint = true;
            seenDigit = true;
        } else if (c == ',' && !seenPoint) {
            thousands = true;
        } else {
            literal += c;
        }
    }
    if (!seenDigit) return prefix;

    std::string intPart, fracPart;
    FixedDigits(value, fracDigits, intPart, fracPart);
    while (static_cast<int>(fracPart.size()) > fracZeros && !fracPart.empty() &&
           fracPart.back() == '0')
        fracPart.pop_back();
    if (intPart == "0" && intZeros == 0) intPart.clear();
    while (static_cast<int>(intPart.size()) < intZeros) intPart.insert(intPart.begin(), '0');
    const bool zero = intPart.find_first_not_of('0') == std::string::npos &&
                      fracPart.find_first_not_of('0') == std::string::npos;

    std::string out = prefix;
    if (showSign && !zero) out += '-';
    out += thousands ? GroupThousands(intPart) : intPart;
    if (!fracPart.empty()) {
        out += os::regionalSettings().decimalSeparator;
        out += fracPart;
    }
    return out + suffix;
}

bool TryTextToFloat(std::string_view text, double& value) {
    text = Trim(text);
    if (text.empty()) return false;
    std::string s(text);
    const char dec = os::regionalSettings().decimalSeparator;
    for (char& c : s)
        if (c == dec) c = '.';
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' ||
              c == 'e' || c == 'E'))
            return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool TryTextToInteger(std::string_view text, std::int64_t& value) {
    text = Trim(text);
    if (text.empty()) return false;
    std::string s(text);
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (i == s.size()) return false;
    for (std::size_t j = i; j < s.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(s[j]))) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno == ERANGE) return false;
    value = v;
    return true;
}

bool IsValidDateTime(double value) { return value >= kMinDateTime && value < kMaxDateTime + 1e-8; }

bool TryEncodeDate(int year, int month, int day, double& date) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    date = static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, double& time) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return false;
    time = ((hour * 60 + minute) * 60 + second) * 1000.0 + millisecond;
    time /= kMsPerDay;
    return true;
}

void DecodeDate(double dateTime, int& year, int& month, int& day) {
    long days, ms;
    SplitDateTime(dateTime, days, ms);
    CivilFromDays(days + kEpochOffset, year, month, day);
}

void DecodeTime(double dateTime, int& hour, int& minute, int& second, int& millisecond) {
    long days, ms;
    SplitDateTime(dateTime, days, ms);
    millisecond = static_cast<int>(ms % 1000);
    second = static_cast<int>(ms / 1000 % 60);
    minute = static_cast<int>(ms / 60000 % 60);
    hour = static_cast<int>(ms / 3600000);
}

std::string FormatDateTimeText(std::string_view format, TDateTime value) {
    return os::formatDateTime(format, PartsOf(value));
}

std::string DateToText(TDateTime value) {
    return FormatDateTimeText(os::regionalSettings().shortDateFormat, value);
}

std::string TimeToText(TDateTime value) {
    return FormatDateTimeText(os::regionalSettings().longTimeFormat, value);
}

std::string DateTimeToText(TDateTime value) {
    const auto p = PartsOf(value);
    std::string text = DateToText(value);
    if (p.hour || p.minute || p.second || p.millisecond) text += " " + TimeToText(value);
    return text;
}

bool TryTextToDate(std::string_view text, TDateTime& value) {
    std::string_view s = Trim(text);
    int parts[3];
    int count = 0;
    while (count < 3) {
        if (!ReadNumber(s, parts[count], 4)) return false;
        ++count;
        if (s.empty()) break;
        if (!IsDateSeparator(s.front())) return false;
        s.remove_prefix(1);
    }
    if (!s.empty() || count < 2) return false;
    // Field order from the short date format: the first of d, m, y each names its place.
    std::string order;
    for (char c : os::regionalSettings().shortDateFormat) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
    }
    if (order.size() != 3) order = "dmy";
    int year = os::localNow().year, month = 0, day = 0;
    int next = 0;
    for (char f : order) {
        if (f == 'y' && count == 2) continue;
        const int v = parts[next++];
        if (f == 'd') day = v;
        if (f == 'm') month = v;
        if (f == 'y') year = v < 100 ? (v < 50 ? 2000 + v : 1900 + v) : v;
    }
    double d;
    if (!TryEncodeDate(year, month, day, d)) return false;
    value.value = d;
    return true;
}

bool TryTextToTime(std::string_view text, TDateTime& value) {
    std::string_view s = Trim(text);
    int h = 0, n = 0, sec = 0, ms = 0;
    if (!ReadNumber(s, h, 2)) return false;
    const char sep = os::regionalSettings().timeSeparator;
    auto separator = [&](char c) { return c == sep || c == ':'; };
    if (s.empty() || !separator(s.front())) return false;
    s.remove_prefix(1);
    if (!ReadNumber(s, n, 2)) return false;
    if (!s.empty() && separator(s.front())) {
        s.remove_prefix(1);
        if (!ReadNumber(s, sec, 2)) return false;
        if (!s.empty() && (s.front() == '.' || s.front() == ',')) {
            s.remove_prefix(1);
            if (!ReadNumber(s, ms, 3)) return false;
        }
    }
    s = Trim(s);
    if (s == "PM" || s == "pm") {
        if (h < 12) h += 12;
        s = {};
    } else if (s == "AM" || s == "am") {
        if (h == 12) h = 0;
        s = {};
    }
    if (!s.empty()) return false;
    double t;
    if (!TryEncodeTime(h, n, sec, ms, t)) return false;
    value.value = t;
    return true;
}

bool TryTextToDateTime(std::string_view text, TDateTime& value) {
    std::string_view s = Trim(text);
    const auto blank = s.find(' ');
    if (blank == std::string_view::npos) {
        return TryTextToDate(s, value) || TryTextToTime(s, value);
    }
    TDateTime date, time;
    if (!TryTextToDate(s.substr(0, blank), date) || !TryTextToTime(s.substr(blank + 1), time))
        return false;
    value.value = date.value < 0 ? date.value - time.value : date.value + time.value;
    return true;
}

}  // namespace kvarnis::dataset
