#include "platform/widgets/dialogs/value_input.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/os/code_page.h"

namespace kvarnis::widgets::dialogs {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

int toInt(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

constexpr int kMinYear = 1;
constexpr int kMaxYear = 9998;  // the period after it still has a valid first day

bool validYear(std::string_view digits) {
    if (digits.size() != 4 || !allDigits(digits)) return false;
    const int y = toInt(digits);
    return y >= kMinYear && y <= kMaxYear;
}

std::vector<std::string_view> splitOn(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

CalendarDay nextDay(CalendarDay d) {
    if (++d.day > daysInMonth(d.year, d.month)) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

std::optional<DatePeriod> dayPeriod(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    const CalendarDay first{year, month, day};
    return DatePeriod{first, nextDay(first)};
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<double> readNumber(std::string_view text) {
    text = trimBlanks(text);
    std::string s;
    std::size_t i = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        if (text[0] == '-') s.push_back('-');
        i = 1;
    }
    bool digits = false, separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            digits = true;
            s.push_back(c);
        } else if ((c == ',' || c == '.') && !separator) {
            separator = true;
            s.push_back('.');
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> readInteger(std::string_view text) {
    const std::optional<double> v = readNumber(text);
    // Beyond 2^53 a double no longer holds every whole number.
    if (!v || std::floor(*v) != *v || std::fabs(*v) > 9007199254740992.0) return std::nullopt;
    return static_cast<std::int64_t>(*v);
}

std::optional<DatePeriod> readDatePeriod(std::string_view text) {
    text = trimBlanks(text);
    if (validYear(text)) {
        const int y = toInt(text);
        return DatePeriod{{y, 1, 1}, {y + 1, 1, 1}};
    }
    // Year first: 2020-12-31.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        const auto parts = splitOn(text, '-');
        if (parts.size() == 3 && validYear(parts[0]) && allDigits(parts[1]) && allDigits(parts[2]))
            return dayPeriod(toInt(parts[0]), toInt(parts[1]), toInt(parts[2]));
        return std::nullopt;
    }
    for (char separator : {'.', '/', '-'}) {
        const auto parts = splitOn(text, separator);
        if (parts.size() < 2 || parts.size() > 3) continue;
        bool ok = validYear(parts.back());
        for (std::size_t i = 0; ok && i + 1 < parts.size(); ++i)
            ok = allDigits(parts[i]) && parts[i].size() <= 2;
        if (!ok) return std::nullopt;
        const int year = toInt(parts.back());
        if (parts.size() == 2) {  // month.year
            const int month = toInt(parts[0]);
            if (month < 1 || month > 12) return std::nullopt;
            return DatePeriod{{year, month, 1}, month == 12 ? CalendarDay{year + 1, 1, 1}
                                                             : CalendarDay{year, month + 1, 1}};
        }
        return dayPeriod(year, toInt(parts[1]), toInt(parts[0]));
    }
    return std::nullopt;
}

std::optional<TimeOfDay> readTime(std::string_view text) {
    const auto parts = splitOn(trimBlanks(text), ':');
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    for (std::string_view p : parts)
        if (!allDigits(p) || p.size() > 2) return std::nullopt;
    if (parts[1].size() != 2 || (parts.size() == 3 && parts[2].size() != 2)) return std::nullopt;
    TimeOfDay t{toInt(parts[0]), toInt(parts[1]), parts.size() == 3 ? toInt(parts[2]) : 0};
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

std::optional<bool> readLogical(std::string_view text) {
    const std::string word = os::utf8UpperCase(trimBlanks(text));
    if (word == "ДА" || word == "TRUE" || word == "1") return true;
    if (word == "НЕТ" || word == "FALSE" || word == "0") return false;
    return std::nullopt;
}

}  // namespace kvarnis::widgets::dialogs
