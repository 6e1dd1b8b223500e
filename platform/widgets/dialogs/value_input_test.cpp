#include <gtest/gtest.h>

#include "platform/widgets/dialogs/value_input.h"

using namespace kvarnis::widgets::dialogs;

namespace {

TEST(ValueInput, ReadsNumbersWithEitherSeparatorAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"2,5", 2.5},   {" 2.5 ", 2.5}, {"-3", -3.0}, {"+0,25", 0.25}, {",5", 0.5},
        {"10", 10.0},   {"abc", {}},    {"", {}},     {"1,2,3", {}},   {"1e5", {}},
        {"1 000", {}},  {"-", {}},      {",", {}},    {"5%", {}},      {"1) OR (1=1", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(readNumber(c.text), c.expected) << c.text;
}

TEST(ValueInput, ReadsWholeNumbersOnly) {
    EXPECT_EQ(readInteger("12"), 12);
    EXPECT_EQ(readInteger("-3"), -3);
    EXPECT_EQ(readInteger("12,0"), 12);
    EXPECT_EQ(readInteger("12,5"), std::nullopt);
    EXPECT_EQ(readInteger("x"), std::nullopt);
}

TEST(ValueInput, ADateNamesADayAMonthOrAYear) {
    struct Case {
        const char* text;
        bool valid;
        CalendarDay first, next;
    };
    const Case cases[] = {
        {"31.12.2020", true, {2020, 12, 31}, {2021, 1, 1}},
        {"1/2/2020", true, {2020, 2, 1}, {2020, 2, 2}},
        {"29.02.2020", true, {2020, 2, 29}, {2020, 3, 1}},
        {"2020-12-31", true, {2020, 12, 31}, {2021, 1, 1}},
        {"12.2020", true, {2020, 12, 1}, {2021, 1, 1}},
        {"02.2021", true, {2021, 2, 1}, {2021, 3, 1}},
        {"1985", true, {1985, 1, 1}, {1986, 1, 1}},
        {"31.13.2020", false, {}, {}},
        {"29.02.2021", false, {}, {}},
        {"32.01.2020", false, {}, {}},
        {"31.12.20", false, {}, {}},
        {"13.2020", false, {}, {}},
        {"9999", false, {}, {}},
        {"85", false, {}, {}},
        {"abc", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const Case& c : cases) {
        const auto period = readDatePeriod(c.text);
        ASSERT_EQ(period.has_value(), c.valid) << c.text;
        if (!period) continue;
        EXPECT_EQ(period->first, c.first) << c.text;
        EXPECT_EQ(period->next, c.next) << c.text;
    }
}

TEST(ValueInput, ReadsTimesAndLogicalWords) {
    const auto t = readTime("9:05");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->hour, 9);
    EXPECT_EQ(t->minute, 5);
    EXPECT_EQ(t->second, 0);
    EXPECT_EQ(readTime("09:05:30")->second, 30);
    EXPECT_FALSE(readTime("24:00"));
    EXPECT_FALSE(readTime("9:5"));
    EXPECT_FALSE(readTime("9"));

    EXPECT_EQ(readLogical("Да"), true);
    EXPECT_EQ(readLogical("TRUE"), true);
    EXPECT_EQ(readLogical("1"), true);
    EXPECT_EQ(readLogical("нет"), false);
    EXPECT_EQ(readLogical("False"), false);
    EXPECT_EQ(readLogical("0"), false);
    EXPECT_EQ(readLogical("может быть"), std::nullopt);
}

}  // namespace
