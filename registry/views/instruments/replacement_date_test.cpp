// The replacement date: the factor table case by case, the worked examples,
// and the texts that select no factor.

#include "registry/views/instruments/replacement_date.h"

#include <gtest/gtest.h>

#include "platform/dataset/value_text.h"

using namespace kvarnis;
using namespace kvarnis::views::instruments;

namespace {

// Reports a bad date with EXPECT_TRUE because ASSERT_TRUE expands to a plain return, which does
// not compile in a function that returns a value.
dataset::TDateTime date(int year, int month, int day) {
    double value = 0;
    EXPECT_TRUE(dataset::TryEncodeDate(year, month, day, value));
    return {value};
}

struct FactorCase {
    const char* serviceLife;
    double factor;
};

}  // namespace

// The last two texts, " 12" and "012", match no table entry and reach the long-life factor only
// through their numeric value of 12.
TEST(ReplacementDate, EachServiceLifeTextSelectsItsFactor) {
    const FactorCase cases[] = {
        {"1", 365.76},   {"2", 365.4},     {"3", 365.4},     {"4", 365.16},    {"5", 365.52},
        {"6", 365.4},    {"7", 365.316},   {"8", 365.316},   {"9", 365.28},    {"10", 365.28},
        {"11", 365.328}, {"12", 365.328},  {"100", 365.328}, {" 12", 365.328}, {"012", 365.328},
    };
    for (const FactorCase& c : cases) {
        const auto factor = serviceLifeFactor(c.serviceLife);
        ASSERT_TRUE(factor.has_value()) << c.serviceLife;
        EXPECT_DOUBLE_EQ(*factor, c.factor) << c.serviceLife;
    }
}

TEST(ReplacementDate, TextsThatSelectNoFactorLeaveTheDateAlone) {
    // "05", " 5" and "01" fail twice over: none equals a table text, and the values 5 and 1 lie
    // below 11, where the numeric route starts.
    for (const char* text : {"", "0", "-1", "-12", "abc", "5 лет", "2.5", "05", " 5", "01"}) {
        EXPECT_FALSE(serviceLifeFactor(text).has_value()) << '"' << text << '"';
        EXPECT_FALSE(replacementDate(text, date(2000, 1, 1)).has_value()) << '"' << text << '"';
    }
}

TEST(ReplacementDate, WorkedExamples) {
    struct Case {
        const char* serviceLife;
        dataset::TDateTime manufactured, expected;
    };
    // Day 36526 is 01.01.2000. For "9", 3287 whole days are added, while the years 2000 to 2008
    // hold 3288 with three leap years, so the result is one day short of 01.01.2009.
    const Case cases[] = {
        // 5 x 365.52 = 1827.6 days
        {"5", date(2000, 1, 1), date(2005, 1, 1)},
        // 365.76 days; the fraction is dropped
        {"1", date(2000, 1, 1), date(2000, 12, 31)},
        // 9 x 365.28 = 3287.52 days
        {"9", date(2000, 1, 1), date(2008, 12, 31)},
        // 12 x 365.328 = 4383.936 days
        {"12", date(2000, 1, 1), date(2012, 1, 1)},
    };
    for (const Case& c : cases) {
        const auto due = replacementDate(c.serviceLife, c.manufactured);
        ASSERT_TRUE(due.has_value()) << c.serviceLife;
        // Exact comparison of doubles works here because replacementDate truncates its result to a
        // whole day number.
        EXPECT_EQ(due->value, c.expected.value) << c.serviceLife;
    }
}

TEST(ReplacementDate, AnEmptyManufactureDateCountsFromDayZero) {
    const auto due = replacementDate("1", std::nullopt);
    ASSERT_TRUE(due.has_value());
    EXPECT_EQ(due->value, 365.0);  // 365.76 days after 30.12.1899
}

TEST(ReplacementDate, TheTimeOfDayIsDroppedAndExactProductsKeepTheirDay) {
    // 01.01.2000 18:00 plus 365.76 days is 01.01.2001 12:14, so 01.01.2001.
    auto due = replacementDate("1", dataset::TDateTime{36526.75});
    ASSERT_TRUE(due.has_value());
    // The two fractions carry into the day: 0.75 + 0.76 = 1.51, so 36526 + 365 + 1.51 = 36892.51,
    // truncated to 36892.
    EXPECT_EQ(due->value, 36526.0 + 366.0);
    // 125 x 365.328 = 45666 exactly: no rounding below the day.
    due = replacementDate("125", dataset::TDateTime{0});
    ASSERT_TRUE(due.has_value());
    EXPECT_EQ(due->value, 45666.0);
}

TEST(ReplacementDate, ADateBeyondTheCalendarIsNotComputed) {
    // 9000 passes the limit of 10000 years, so the sum is made, about 3.29 million days, and the
    // calendar check rejects it.
    EXPECT_FALSE(replacementDate("9000", date(2000, 1, 1)).has_value());
    // This value does not fit in 64 bits, so it must be turned away before the multiplication.
    EXPECT_FALSE(replacementDate("99999999999999999999", date(2000, 1, 1)).has_value());
}
