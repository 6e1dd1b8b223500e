#pragma once
// The renumbering that follows a title-click sort: the dataset's records, in
// their new order, get 1, 2, 3, ... in a sequence field, so that the numbers
// keep the order after the index is changed again. Qt-free.

#include <string_view>

#include "platform/dataset/dataset.h"

namespace kvarnis::views::instruments {

// Remembers the current record, disables the controls, walks from the first
// record to the end storing 1..n into `sequenceField` (UTF-8 name) record by
// record (edit, set, post, next), enables the controls and returns to the
// remembered record. A failure cancels the record in edit, enables the
// controls and is raised again; the records numbered before keep their
// numbers. REQUIRES: the dataset is open and in browse state.
void renumber(dataset::TDataSet& data, std::string_view sequenceField);

}  // namespace kvarnis::views::instruments
