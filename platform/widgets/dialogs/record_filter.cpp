/*
 * Applies or clears a dataset's record filter as one change: text, options and the on/off state
 * are saved first, changed together, and put back if a step throws. An empty text takes the
 * clearing path.
 */
#include "platform/widgets/dialogs/record_filter.h"

#include <string>

#include "platform/os/code_page.h"

namespace kvarnis::widgets::dialogs {

void applyRecordFilter(dataset::TDataSet& dataSet, std::string_view utf8Text, bool caseSensitive) {
    if (utf8Text.empty()) {
        clearRecordFilter(dataSet);
        return;
    }
    dataset::TFilterOptions options{dataset::foNoPartialCompare};
    if (!caseSensitive) options.Include(dataset::foCaseInsensitive);

    const std::string savedText = dataSet.Filter();
    const dataset::TFilterOptions savedOptions = dataSet.FilterOptions();
    const bool savedFiltered = dataSet.Filtered();
    try {
        if (savedFiltered) {
            // Each change re-applies a filtered dataset's filter: switch it off
            // while both change so that only the new text is applied.
            dataSet.SetFiltered(false);
        }
        dataSet.SetFilterOptions(options);
        dataSet.SetFilter(os::utf8ToAnsi(utf8Text));
        dataSet.SetFiltered(true);
    } catch (...) {
        // Off again first: the failure may have come after filtering was switched on, and the old
        // options and text must not be applied one at a time.
        dataSet.SetFiltered(false);
        dataSet.SetFilterOptions(savedOptions);
        dataSet.SetFilter(savedText);
        if (savedFiltered) dataSet.SetFiltered(true);
        throw;
    }
}

void clearRecordFilter(dataset::TDataSet& dataSet) {
    // Off before the text changes, so the emptied text is not applied.
    dataSet.SetFiltered(false);
    dataSet.SetFilter({});
}

}  // namespace kvarnis::widgets::dialogs
