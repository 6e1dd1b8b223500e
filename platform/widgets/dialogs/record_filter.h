#pragma once
// Setting and clearing a dataset's record filter from a filter text the
// dialogs built (UTF-8). Qt-free.

#include <string_view>

#include "platform/dataset/dataset.h"

namespace kvarnis::widgets::dialogs {

// Sets `utf8Text` (converted to the ANSI code page) as the dataset's Filter and
// makes it Filtered, so that counts and walks see only the matching records.
// FilterOptions: foNoPartialCompare always (a typed "*" is an ordinary
// character), foCaseInsensitive unless caseSensitive. The filter is applied
// once, also when the dataset was already filtered. When the dataset refuses
// the text, the previous filter, options and Filtered are put back and the
// error passes to the caller. An empty text clears the filter.
void applyRecordFilter(dataset::TDataSet& dataSet, std::string_view utf8Text, bool caseSensitive);

// Filtered off and the Filter text emptied.
void clearRecordFilter(dataset::TDataSet& dataSet);

}  // namespace kvarnis::widgets::dialogs
