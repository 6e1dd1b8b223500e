#pragma once
// Values as a user types them into the filter and search dialogs, read without
// the process locale: numbers take "," or "." as the decimal separator; a date
// names a day, a month or a year; times are "ч:мм" or "ч:мм:сс"; logical values
// are words. Surrounding blanks are ignored. Qt-free; texts are UTF-8.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kvarnis::widgets::dialogs {

// "2,5", "-3", "+0.25", ",5": an optional sign, digits, at most one separator.
// No exponents, no thousand separators.
std::optional<double> readNumber(std::string_view text);

// A whole number: "12", "-3", also "12,0".
std::optional<std::int64_t> readInteger(std::string_view text);

struct CalendarDay {
    int year = 1, month = 1, day = 1;
    friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
};

// The days [first, next) that a date text names:
//   "31.12.2020" (also "/" or "-" between the parts), "2020-12-31"  one day
//   "12.2020"                                                        a month
//   "2020"                                                           a year
// Years have four digits, 1 to 9998.
struct DatePeriod {
    CalendarDay first, next;
};
std::optional<DatePeriod> readDatePeriod(std::string_view text);

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0;
};
// "9:05", "09:05:30".
std::optional<TimeOfDay> readTime(std::string_view text);

// "да", "нет", "true", "false", "1", "0" in any letter case.
std::optional<bool> readLogical(std::string_view text);

// Without blanks, tabs and line breaks at either end.
std::string_view trimBlanks(std::string_view text);

}  // namespace kvarnis::widgets::dialogs
