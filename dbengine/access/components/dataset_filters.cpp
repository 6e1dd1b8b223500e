// TABSDataSet: the filters the cursor evaluates (Filter as an engine
// expression, OnFilterRecord as the cursor's filter callback), Locate and
// Lookup through the cursor's search, and the search dialogs' record search.

#include <cstring>

#include "dbengine/access/components/abs_dataset.h"
#include "dbengine/access/components/field_value_forms.h"
#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {

using dataset::TFieldValue;
using dataset::TRecordBuffer;

// --- Filters -------------------------------------------------------------------------------

void TABSDataSet::ApplyFilters() {
    if (!cursor_) return;
    if (Filter().empty())
        cursor_->ClearFilterExpression();
    else
        cursor_->SetFilterExpression(Filter(), FilterOptions().Contains(dataset::foCaseInsensitive),
                                     !FilterOptions().Contains(dataset::foNoPartialCompare));
    if (OnFilterRecord())
        cursor_->SetFilterCallback([this](TABSLocalCursor& c) { return FilterRecord(c); });
    else
        cursor_->SetFilterCallback({});
}

void TABSDataSet::ClearFilters() {
    if (!cursor_) return;
    cursor_->ClearFilterExpression();
    // Unfiltered, the callback would accept every record; without it the
    // cursor keeps its fast paths.
    cursor_->SetFilterCallback({});
}

void TABSDataSet::FilterChanged() {
    if (Filtered())
        ApplyFilters();
    else
        ClearFilters();
}

bool TABSDataSet::FilterRecord(TABSLocalCursor& cursor) {
    if (!Filtered() || !OnFilterRecord()) return true;
    if (!filterRecord_) filterRecord_ = NewCursorRecord();
    // The record under test becomes the filter state's buffer.
    std::memcpy(filterRecord_->bytes.data(), cursor.SourceRecord(),
                static_cast<std::size_t>(cursor.RecordSize()));
    filterRecord_->calc.assign(static_cast<std::size_t>(Fields().Count()), {});
    return RecordAcceptedByFilter(reinterpret_cast<TRecordBuffer>(filterRecord_.get()));
}

// --- Locate and Lookup -----------------------------------------------------------------------

namespace {

std::vector<TABSVariant> SearchValues(const TABSLocalCursor& cursor, std::string_view keyFields,
                                      const std::vector<TFieldValue>& keyValues) {
    const std::vector<std::string> names = SplitFieldList(keyFields);
    std::vector<TABSVariant> values;
    values.reserve(keyValues.size());
    for (std::size_t i = 0; i < keyValues.size(); ++i) {
        const int no = i < names.size() ? cursor.FieldIndex(names[i]) : -1;
        values.push_back(
            EngineValueFromField(keyValues[i], no >= 0 ? cursor.FieldType(no) : StorageType::None));
    }
    return values;
}

}  // namespace

bool TABSDataSet::LocateInCursor(std::string_view keyFields,
                                 const std::vector<TFieldValue>& keyValues, bool partialKey,
                                 bool caseInsensitive, Record* found) {
    const std::vector<TABSVariant> values = SearchValues(*cursor_, keyFields, keyValues);
    // The search runs in the filter state, so that a filter handler asked
    // meanwhile reads the record under test.
    const dataset::TDataSetState saved = SetTempState(dataset::dsFilter);
    bool ok = false;
    try {
        ok = cursor_->Locate(std::string(keyFields), values, partialKey, caseInsensitive) &&
             (!found || cursor_->CopyLocatedRecord(found->bytes.data()) == cgrOk);
    } catch (...) {
        RestoreState(saved);
        CursorPosChanged();
        throw;
    }
    RestoreState(saved);
    CursorPosChanged();
    return ok;
}

bool TABSDataSet::Locate(std::string_view keyFields, const std::vector<TFieldValue>& keyValues,
                         dataset::TLocateOptions options) {
    if (BeforeScroll) BeforeScroll(*this);
    if (!Active())
        throw EABSException(dataset_errors::kLocateClosed,
                            "Cannot perform LOCATE on a closed dataset");
    CheckBrowseMode();
    UpdateCursorPos();
    if (!LocateInCursor(keyFields, keyValues, options.Contains(dataset::loPartialKey),
                        options.Contains(dataset::loCaseInsensitive), nullptr))
        return false;
    // The resync's first request is for the record just located.
    justLocated_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{justLocated_};
    Resync({dataset::rmExact, dataset::rmCenter});
    if (AfterScroll) AfterScroll(*this);
    return true;
}

std::vector<TFieldValue> TABSDataSet::Lookup(std::string_view keyFields,
                                             const std::vector<TFieldValue>& keyValues,
                                             std::string_view resultFields) {
    std::vector<TFieldValue> result;
    if (!Active()) return result;
    CheckBrowseMode();
    UpdateCursorPos();
    const std::unique_ptr<Record> found = NewCursorRecord();
    cursor_->InitRecord(found->bytes.data());
    struct Release {
        TABSLocalCursor& cursor;
        Record& record;
        ~Release() { cursor.FreeRecordBuffer(record.bytes.data()); }
    } release{*cursor_, *found};
    // The dataset stays where it was; its cursor goes back there when next needed.
    if (!LocateInCursor(keyFields, keyValues, false, false, found.get())) return result;
    auto* buffer = reinterpret_cast<TRecordBuffer>(found.get());
    GetCalcFields(buffer);
    readBuffer_ = found.get();
    const dataset::TDataSetState saved = SetTempState(dataset::dsCalcFields);
    try {
        for (const std::string& name : SplitFieldList(resultFields))
            result.push_back(FieldByName(name).AsVariant());
    } catch (...) {
        readBuffer_ = nullptr;
        RestoreState(saved);
        throw;
    }
    readBuffer_ = nullptr;
    RestoreState(saved);
    return result;
}

// --- Record search -----------------------------------------------------------------------

bool TABSDataSet::FindRecord(bool restart, bool goForward) {
    CheckBrowseMode();
    // An unfiltered dataset applies its Filter text for the search only.
    const bool temporary = !Filtered();
    if (temporary) ApplyFilters();
    bool found = false;
    try {
        found = TDataSet::FindRecord(restart, goForward);
    } catch (...) {
        if (temporary) ClearFilters();
        throw;
    }
    if (temporary) ClearFilters();
    return found;
}

}  // namespace kvarnis::engine
