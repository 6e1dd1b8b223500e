// The replacement marks: overdue, due soon and far off, with their texts.

#include "registry/views/instruments/replacement_state.h"

#include <gtest/gtest.h>

using namespace kvarnis;
using namespace kvarnis::views::instruments;

TEST(ReplacementState, MarksByCalendarDaysFromToday) {
    const dataset::TDateTime today{45000.0};
    struct Case {
        // A plain day number, so that the cases can be written as offsets from 45000; nullopt
        // stands for an instrument without a date.
        std::optional<double> due;
        ReplacementState state;
        int days;
        const char* text;
    };
    // The limits are tested from both sides: 0 and 90 days left are still due soon, while -1 is
    // overdue and 91 is unmarked.
    const Case cases[] = {
        {45000.0 - 45, ReplacementState::Overdue, 45, "Просрочено на 45 дн."},
        {45000.0 - 1, ReplacementState::Overdue, 1, "Просрочено на 1 дн."},
        {45000.0, ReplacementState::DueSoon, 0, "Замена через 0 дн."},
        {45000.0 + 30, ReplacementState::DueSoon, 30, "Замена через 30 дн."},
        {45000.0 + 90, ReplacementState::DueSoon, 90, "Замена через 90 дн."},
        {45000.0 + 91, ReplacementState::None, 0, ""},
        {45000.0 + 3650, ReplacementState::None, 0, ""},
        {std::nullopt, ReplacementState::None, 0, ""},
        // A time of day on either side changes nothing.
        {45000.0 - 44.9, ReplacementState::Overdue, 45, "Просрочено на 45 дн."},
    };
    for (const Case& c : cases) {
        // Both branches need one common type, so the first is spelled out as an optional for
        // nullopt to convert to.
        const auto due = c.due ? std::optional<dataset::TDateTime>(dataset::TDateTime{*c.due})
                               : std::nullopt;
        const ReplacementMark mark = replacementMark(due, today);
        EXPECT_EQ(mark.state, c.state) << c.text;
        EXPECT_EQ(mark.days, c.days) << c.text;
        EXPECT_EQ(mark.text, c.text);
        // Repeats the case late in the day: due 45000 against 45000.7 is still 0 days left, not
        // overdue.
        EXPECT_EQ(replacementMark(due, dataset::TDateTime{45000.7}).text, c.text);
    }
}
