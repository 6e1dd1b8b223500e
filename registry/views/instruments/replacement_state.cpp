/*
 * Turns the gap between a due date and today into a state, a day count and a text, and tallies
 * those states over a dataset. The tally calls replacementMark for each dated record, so counts
 * and marks share the same limits. It moves the dataset's own cursor, with the controls disabled
 * during the walk.
 */
#include "registry/views/instruments/replacement_state.h"

#include <cmath>

#include "platform/dataset/field.h"
#include "platform/os/code_page.h"

namespace kvarnis::views::instruments {

ReplacementMark replacementMark(std::optional<dataset::TDateTime> due, dataset::TDateTime today) {
    if (!due) return {};
    // Each date is truncated before subtracting: due 44955.1 against 45000 gives -45, where
    // truncating the difference of -44.9 would give -44.
    const long long left =
        static_cast<long long>(std::trunc(due->value)) - static_cast<long long>(std::trunc(today.value));
    if (left < 0) {
        const int days = static_cast<int>(-left);
        return {ReplacementState::Overdue, days, "Просрочено на " + std::to_string(days) + " дн."};
    }
    if (left <= kDueSoonDays) {
        const int days = static_cast<int>(left);
        return {ReplacementState::DueSoon, days, "Замена через " + std::to_string(days) + " дн."};
    }
    return {};
}

ReplacementCounts countReplacementStates(dataset::TDataSet& instruments, dataset::TDateTime today) {
    ReplacementCounts counts;
    dataset::TField& due = instruments.FieldByName(os::utf8ToAnsi(kReplacementDateField));
    instruments.DisableControls();
    try {
        for (instruments.First(); !instruments.Eof(); instruments.Next()) {
            if (due.IsNull()) continue;
            switch (replacementMark(due.AsDateTime(), today).state) {
                case ReplacementState::Overdue:
                    ++counts.overdue;
                    break;
                case ReplacementState::DueSoon:
                    ++counts.dueSoon;
                    break;
                case ReplacementState::None:
                    break;
            }
        }
        instruments.First();
    } catch (...) {
        // Pairs with DisableControls when a record throws; the cursor then stays where it stopped.
        instruments.EnableControls();
        throw;
    }
    instruments.EnableControls();
    return counts;
}

}  // namespace kvarnis::views::instruments
