#pragma once
// How near an instrument is to its replacement date, for the marks of the
// instrument grid: overdue once the date has passed, due soon within
// kDueSoonDays days from today, otherwise (or without a date) unmarked.
// The state is also a text, so that the mark is never colour alone:
// "Просрочено на 45 дн.", "Замена через 30 дн.". Qt-free.

#include <optional>
#include <string>

#include "platform/dataset/dataset.h"
#include "platform/dataset/field_value.h"

namespace kvarnis::views::instruments {

inline constexpr int kDueSoonDays = 90;
inline constexpr std::string_view kReplacementDateField = "Дата замены прибора на новый";

enum class ReplacementState { None, DueSoon, Overdue };

struct ReplacementMark {
    ReplacementState state = ReplacementState::None;
    // Days past the date (Overdue) or left until it (DueSoon, 0 = today).
    int days = 0;
    // UTF-8; empty when unmarked.
    std::string text;
};

// Calendar days are compared; the times of day are dropped.
ReplacementMark replacementMark(std::optional<dataset::TDateTime> due, dataset::TDateTime today);

struct ReplacementCounts {
    int overdue = 0;
    int dueSoon = 0;
};

// Counts the overdue and due-soon records of an open dataset with a
// replacement-date field by walking it from the first record; the dataset
// is left on its first record.
ReplacementCounts countReplacementStates(dataset::TDataSet& instruments, dataset::TDateTime today);

}  // namespace kvarnis::views::instruments
