#pragma once
// How the search dialog compares a typed value with a field of the current
// record when it walks the records itself: for "Частичное соответствие",
// which Locate cannot do, and for "Дальше", which goes on from the record
// after the current one where Locate always starts from the first.
//
// Text fields compare their text: the whole of it (Exact), its beginning
// (FromStart) or any part of it (AnyPart), ignoring letter case unless
// caseSensitive. Other fields compare their display text the same way, except
// Exact, which compares the value the typed text stands for (a number, a day,
// a logical word). An empty field matches nothing. Qt-free; typed text is UTF-8.

#include <optional>
#include <string>
#include <string_view>

#include "platform/dataset/field.h"
#include "platform/dataset/field_value.h"
#include "platform/widgets/dialogs/dialog_settings.h"
#include "platform/widgets/dialogs/filter_text.h"

namespace kvarnis::widgets::dialogs {

// The value that typed text stands for in a field of `type`, as Locate takes
// it: ANSI text for text fields, a number, a date-time (the day's start) or a
// logical value for the others; nullopt when the text does not read as one.
std::optional<dataset::TFieldValue> locateValue(dataset::TFieldType type, std::string_view typed);

class SearchMatcher {
  public:
    SearchMatcher(dataset::TFieldType type, std::string_view typed, MatchType match,
                  bool caseSensitive);

    // Whether `field`, read in its dataset's current record, matches.
    bool matches(const dataset::TField& field) const;

  private:
    std::string fold(std::string text) const;

    dataset::TFieldType type_;
    MatchType match_;
    bool caseSensitive_;
    std::string typed_;  // folded when case does not count
    std::optional<dataset::TFieldValue> value_;  // for Exact on fields that are not text
};

}  // namespace kvarnis::widgets::dialogs
