// TABSTable: key editing in the set-key state, key searches, ranges on the
// active index, and the master-detail range.

#include <algorithm>

#include "dbengine/access/components/abs_table.h"
#include "dbengine/core/abs_exception.h"
#include "platform/dataset/data_source.h"

namespace kvarnis::engine {

using dataset::TFieldValue;

namespace {

// Key fields taking part: the count asked for, else the leading ones that
// have a value.
int UsedKeyFields(const std::vector<TABSVariant>& values, int fieldCount) {
    // A count above the number of values is cut: 5 asked of 3 values gives 3. Nulls within the
    // count take part.
    if (fieldCount > 0) return std::min<int>(fieldCount, static_cast<int>(values.size()));
    // Without a count the first null ends the key: {7, null, 3} uses one field and ignores the 3.
    int n = 0;
    while (n < static_cast<int>(values.size()) && !values[static_cast<std::size_t>(n)].IsNull())
        ++n;
    return n;
}

}  // namespace

void TABSTable::CopyKey(const Record& from, Record& to) {
    to.bytes = from.bytes;
    to.modified = from.modified;
    to.exclusive = from.exclusive;
    to.fieldCount = from.fieldCount;
}

// Replaces one key through the field objects and posts it. Values beyond the key fields of the
// index are dropped.
void TABSTable::PostKey(TKeyIndex index, const std::vector<TFieldValue>& values) {
    PrepareKeyEditing(index, true);
    const std::size_t n = std::min(values.size(), KeyFieldNos().size());
    // KeyFieldNos counts from 0 and FieldByNumber from 1, hence the added 1.
    for (std::size_t i = 0; i < n; ++i)
        Fields().FieldByNumber(KeyFieldNos()[i] + 1)->SetAsVariant(values[i]);
    Record& key = KeyBuffer(index);
    key.modified = true;
    // Fixing the count lets a given null take part: {7, null} uses both fields. An empty list
    // gives 0, which makes UsedKeyFields count the leading values itself.
    key.fieldCount = static_cast<int>(n);
    Post();
}

// --- Key editing ---------------------------------------------------------------------

void TABSTable::PrepareKeyEditing(TKeyIndex index, bool clear) {
    CheckBrowseMode();
    // KeyExclusive, KeyFieldCount and EndKeyEditing later work on the buffer chosen here.
    SetKeyBufferInUse(index);
    Record& key = KeyBuffer(index);
    if (clear) ClearKeyBuffer(key);
    // Cancelling the key editing brings the key back as it was.
    CopyKey(key, KeyBuffer(kiSave));
    SetState(dataset::dsSetKey);
    DataEvent(dataset::deDataSetChange);
}

// kiSave is one slot shared by all keys, so no other key may be prepared between PrepareKeyEditing
// and this call.
void TABSTable::EndKeyEditing(bool commit) {
    if (!commit) CopyKey(KeyBuffer(kiSave), KeyBuffer(KeyBufferInUse()));
    SetState(dataset::dsBrowse);
    DataEvent(dataset::deDataSetChange);
}

// The Set forms start from a cleared key, the Edit forms from what the buffer last held.
void TABSTable::SetKey() { PrepareKeyEditing(kiLookup, true); }
void TABSTable::EditKey() { PrepareKeyEditing(kiLookup, false); }
void TABSTable::SetRangeStart() { PrepareKeyEditing(kiRangeStart, true); }
void TABSTable::SetRangeEnd() { PrepareKeyEditing(kiRangeEnd, true); }
void TABSTable::EditRangeStart() { PrepareKeyEditing(kiRangeStart, false); }
void TABSTable::EditRangeEnd() { PrepareKeyEditing(kiRangeEnd, false); }

bool TABSTable::KeyExclusive() const {
    return const_cast<TABSTable*>(this)->KeyBuffer(KeyBufferInUse()).exclusive;
}

// Acts on the key prepared last: after SetRangeEnd it changes the end bound and leaves the start
// bound alone.
void TABSTable::SetKeyExclusive(bool value) { KeyBuffer(KeyBufferInUse()).exclusive = value; }

int TABSTable::KeyFieldCount() const {
    return const_cast<TABSTable*>(this)->KeyBuffer(KeyBufferInUse()).fieldCount;
}

void TABSTable::SetKeyFieldCount(int count) { KeyBuffer(KeyBufferInUse()).fieldCount = count; }

// --- Key searches ------------------------------------------------------------------------

bool TABSTable::KeySearchInUse(TKeyIndex index, bool nearest) {
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    // Puts the cursor on the active record first, so a failed search leaves it on the record the
    // dataset shows.
    UpdateCursorPos();
    const Record& key = KeyBuffer(index);
    std::vector<TABSVariant> values = KeyValues(key);
    values.resize(static_cast<std::size_t>(UsedKeyFields(values, key.fieldCount)));
    bool found = false;
    try {
        found = Cursor()->KeySearch(values, nearest);
    } catch (...) {
        // The cached position is dropped on the error path too, since the search may have failed
        // halfway.
        CursorPosChanged();
        throw;
    }
    CursorPosChanged();
    if (!found) {
        // The cursor's failed search leaves it where it was.
        return false;
    }
    // Only a hit reloads the rows and fires AfterScroll, while BeforeScroll has fired either way.
    Resync({dataset::rmExact, dataset::rmCenter});
    if (AfterScroll) AfterScroll(*this);
    return true;
}

bool TABSTable::GotoKey() { return KeySearchInUse(kiLookup, false); }

void TABSTable::GotoNearest() { KeySearchInUse(kiLookup, true); }

bool TABSTable::FindKey(const std::vector<TFieldValue>& values) {
    PostKey(kiLookup, values);
    return GotoKey();
}

void TABSTable::FindNearest(const std::vector<TFieldValue>& values) {
    PostKey(kiLookup, values);
    GotoNearest();
}

// --- Ranges --------------------------------------------------------------------------------

void TABSTable::ApplyRange() {
    CheckBrowseMode();
    auto bound = [this](const Record& key) -> std::optional<TABSRangeBound> {
        // An unmodified key leaves its side open: with only a start key of 10, the range runs from
        // 10 to the end of the index.
        if (!key.modified) return std::nullopt;
        TABSRangeBound b;
        b.values = KeyValues(key);
        b.values.resize(static_cast<std::size_t>(UsedKeyFields(b.values, key.fieldCount)));
        b.exclusive = key.exclusive;
        return b;
    };
    Cursor()->SetRange(bound(KeyBuffer(kiRangeStart)), bound(KeyBuffer(kiRangeEnd)));
    rangeApplied_ = true;
    // The current record may lie outside the new range, so the dataset moves to the first one
    // inside.
    First();
}

void TABSTable::CancelRange() {
    CheckBrowseMode();
    Cursor()->ClearRange();
    // The start and end keys are not cleared here, so a later ApplyRange can use them again.
    rangeApplied_ = false;
    First();
}

void TABSTable::SetRange(const std::vector<TFieldValue>& startValues,
                         const std::vector<TFieldValue>& endValues) {
    PostKey(kiRangeStart, startValues);
    PostKey(kiRangeEnd, endValues);
    ApplyRange();
}

// --- Master-detail --------------------------------------------------------------------------

void TABSTable::SetMasterSource(dataset::TDataSource* source) {
    CheckCircularLink(source);
    masterLink_.LinkTo(source);
    if (Active()) {
        if (masterLink_.Active() && !masterLink_.Fields().empty())
            MasterChanged();
        else
            MasterDisabled();
    }
}

void TABSTable::SetMasterFields(std::string names) {
    masterLink_.SetFieldNames(std::move(names));
    if (Active() && masterLink_.Active() && !masterLink_.Fields().empty()) MasterChanged();
}

void TABSTable::ApplyMasterRange() {
    const auto& masterFields = masterLink_.Fields();
    // Master and key fields pair up by position, and the loop below would read past KeyFieldNos if
    // the index had fewer.
    if (masterFields.size() > KeyFieldNos().size())
        dataset::DatabaseError(
            dataset::FormatMessage(dataset::messages::kNoIndexForFields, {MasterFields()}), Name());
    TABSRangeBound bound;
    for (std::size_t i = 0; i < masterFields.size(); ++i)
        bound.values.push_back(KeyValueFor(KeyFieldNos()[i], masterFields[i]->AsVariant()));
    // The same bound at both ends selects equal keys: one master value of 7 on a two-field index
    // takes in the records whose first key field is 7.
    Cursor()->SetRange(bound, bound);
    rangeApplied_ = true;
}

void TABSTable::MasterChanged() {
    if (!Active() || !Cursor()) return;
    CheckBrowseMode();
    ApplyMasterRange();
    First();
}

void TABSTable::MasterDisabled() {
    // The flag does not tell a master range from one set by ApplyRange, so either kind is cleared.
    if (!Active() || !Cursor() || !rangeApplied_) return;
    CheckBrowseMode();
    Cursor()->ClearRange();
    rangeApplied_ = false;
    First();
}

}  // namespace kvarnis::engine
