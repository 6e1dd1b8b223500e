/*
 * Writes 1..n into a sequence field in the dataset's current order, then goes back to the starting
 * record.
 */
#include "registry/views/instruments/renumbering.h"

#include "platform/dataset/field.h"
#include "platform/os/code_page.h"

namespace kvarnis::views::instruments {

void renumber(dataset::TDataSet& data, std::string_view sequenceField) {
    // Looked up first, so an unknown field raises before the controls are disabled or a record
    // changes.
    dataset::TField& number = data.FieldByName(os::utf8ToAnsi(sequenceField));
    dataset::TBookmark place = data.GetBookmark();
    data.DisableControls();
    try {
        std::int64_t n = 0;
        for (data.First(); !data.Eof(); data.Next()) {
            data.Edit();
            number.SetAsInteger(++n);
            data.Post();
        }
    } catch (...) {
        // Drops the record that failed, while posted ones keep their numbers.
        if (data.State() == dataset::dsEdit || data.State() == dataset::dsInsert) data.Cancel();
        data.EnableControls();
        throw;
    }
    data.EnableControls();
    if (!place.empty() && data.BookmarkValid(place)) data.GotoBookmark(place);
}

}  // namespace kvarnis::views::instruments
