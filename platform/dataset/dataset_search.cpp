// TDataSet: searching (Locate, Lookup), bookmarks, filters, order, and the
// calculated fields of a record.

#include <cstring>

#include "platform/dataset/dataset.h"
#include "platform/dataset/value_text.h"
#include "platform/os/code_page.h"

namespace kvarnis::dataset {
namespace {

bool IsTextField(const TField& f) { return IsTextType(f.DataType()); }

std::string KeyText(const TFieldValue& v) {
    switch (v.kind()) {
        case TFieldValue::Kind::String:
            return v.String();
        case TFieldValue::Kind::WideString:
            return os::utf16ToAnsi(v.WideString());
        case TFieldValue::Kind::Integer:
            return std::to_string(v.Integer());
        case TFieldValue::Kind::Float:
            return FloatToText(v.Float());
        case TFieldValue::Kind::Boolean:
            return v.Boolean() ? "True" : "False";
        case TFieldValue::Kind::DateTime:
            return DateTimeToText(v.DateTime());
        default:
            return {};
    }
}

// Whether the field's value in the current state's buffer matches the key.
bool FieldMatches(const TField& field, const TFieldValue& key, TLocateOptions options) {
    if (key.IsNull()) return field.IsNull();
    if (field.IsNull()) return false;
    if (IsTextField(field) || !key.IsNumeric()) {
        std::string value = field.AsString();
        std::string wanted = KeyText(key);
        if (options.Contains(loCaseInsensitive)) {
            value = os::ansiUpperCase(value);
            wanted = os::ansiUpperCase(wanted);
        }
        if (options.Contains(loPartialKey) && IsTextField(field))
            return value.compare(0, wanted.size(), wanted) == 0;
        return value == wanted;
    }
    const TFieldValue v = field.AsVariant();
    return v.IsNumeric() && v.Number() == key.Number();
}

}  // namespace

// --- Searching ---------------------------------------------------------------------

bool TDataSet::LocateRecord(std::string_view keyFields, const std::vector<TFieldValue>& keyValues,
                            TLocateOptions options, bool) {
    CheckBrowseMode();
    std::vector<TField*> fields;
    for (const std::string& name : SplitFieldNames(keyFields)) fields.push_back(&FieldByName(name));
    if (fields.empty() || fields.size() != keyValues.size()) Error(messages::kKeyValueCount);

    CursorPosChanged();
    TRecordBuffer buffer = buffers_[recordCount_];
    TRecordBuffer savedFilterBuffer = filterBuffer_;
    const TDataSetState saved = SetTempState(dsFilter);
    filterBuffer_ = buffer;
    bool found = false;
    try {
        InternalFirst();
        while (!found && GetRecord(buffer, gmNext, true) == grOK) {
            found = true;
            for (std::size_t i = 0; found && i < fields.size(); ++i)
                found = FieldMatches(*fields[i], keyValues[i], options);
        }
    } catch (...) {
        filterBuffer_ = savedFilterBuffer;
        RestoreState(saved);
        throw;
    }
    filterBuffer_ = savedFilterBuffer;
    RestoreState(saved);
    return found;
}

bool TDataSet::Locate(std::string_view keyFields, const std::vector<TFieldValue>& keyValues,
                      TLocateOptions options) {
    DoEvent(BeforeScroll);
    const bool found = LocateRecord(keyFields, keyValues, options, true);
    if (found) {
        Resync({rmExact, rmCenter});
        DoEvent(AfterScroll);
    }
    return found;
}

std::vector<TFieldValue> TDataSet::Lookup(std::string_view keyFields,
                                          const std::vector<TFieldValue>& keyValues,
                                          std::string_view resultFields) {
    std::vector<TFieldValue> result;
    if (!LocateRecord(keyFields, keyValues, {}, false)) return result;
    // The scratch buffer holds the found record with its calculated fields.
    TRecordBuffer savedCalcBuffer = calcBuffer_;
    calcBuffer_ = buffers_[recordCount_];
    const TDataSetState saved = SetTempState(dsCalcFields);
    try {
        for (const std::string& name : SplitFieldNames(resultFields))
            result.push_back(FieldByName(name).AsVariant());
    } catch (...) {
        calcBuffer_ = savedCalcBuffer;
        RestoreState(saved);
        throw;
    }
    calcBuffer_ = savedCalcBuffer;
    RestoreState(saved);
    return result;
}

bool TDataSet::FindRecord(bool restart, bool goForward) {
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    if (restart) {
        CursorPosChanged();
        goForward ? InternalFirst() : InternalLast();
    } else {
        UpdateCursorPos();
    }
    TRecordBuffer buffer = buffers_[recordCount_];
    bool found = false;
    while (!found && GetRecord(buffer, goForward ? gmNext : gmPrior, true) == grOK)
        found = RecordAcceptedByHandler(buffer);
    CursorPosChanged();
    if (!found) return false;
    // The cursor stands on the found record.
    Resync({rmExact, rmCenter});
    DoEvent(AfterScroll);
    return true;
}

// --- Bookmarks ---------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
    TBookmark bookmark;
    if ((state_ == dsBrowse || state_ == dsEdit || state_ == dsInsert) && recordCount_ > 0 &&
        GetBookmarkFlag(ActiveBuffer()) == bfCurrent)
        GetBookmarkData(ActiveBuffer(), bookmark);
    return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    if (bookmark.empty()) return;
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    InternalGotoBookmark(bookmark);
    Resync({rmExact, rmCenter});
    DoEvent(AfterScroll);
}

bool TDataSet::BookmarkValid(const TBookmark&) const { return false; }

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = std::memcmp(a.data(), b.data(), a.size());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// --- Filters and order -------------------------------------------------------------

void TDataSet::AfterFilterChange() {
    FilterChanged();
    First();
}

void TDataSet::SetFilter(std::string text) {
    if (!Active()) {
        filter_ = std::move(text);
        return;
    }
    CheckBrowseMode();
    filter_ = std::move(text);
    if (filtered_) AfterFilterChange();
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
    if (!Active()) {
        filterOptions_ = options;
        return;
    }
    CheckBrowseMode();
    filterOptions_ = options;
    if (filtered_) AfterFilterChange();
}

void TDataSet::SetFiltered(bool value) {
    if (!Active()) {
        filtered_ = value;
        return;
    }
    CheckBrowseMode();
    const bool changed = filtered_ != value;
    filtered_ = value;
    if (changed) FilterChanged();
    First();
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler) {
    if (!Active()) {
        onFilterRecord_ = std::move(handler);
        return;
    }
    CheckBrowseMode();
    const bool hadHandler = static_cast<bool>(onFilterRecord_);
    onFilterRecord_ = std::move(handler);
    // A replaced handler may accept other records, so it counts as a change too.
    if (filtered_ || hadHandler != static_cast<bool>(onFilterRecord_)) FilterChanged();
    if (filtered_) First();
}

bool TDataSet::RecordAcceptedByFilter(TRecordBuffer buffer) {
    return !filtered_ || RecordAcceptedByHandler(buffer);
}

bool TDataSet::RecordAcceptedByHandler(TRecordBuffer buffer) {
    if (!onFilterRecord_) return true;
    TRecordBuffer savedFilterBuffer = filterBuffer_;
    filterBuffer_ = buffer;
    const TDataSetState saved = SetTempState(dsFilter);
    bool accept = true;
    try {
        onFilterRecord_(*this, accept);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (const auto& handler = ExceptionHandler()) handler(e);
    }
    filterBuffer_ = savedFilterBuffer;
    RestoreState(saved);
    return accept;
}

void TDataSet::IndexFieldNamesChanged(const std::string& names) {
    if (!names.empty()) IndexDefs().FindIndexForFields(names);
}

void TDataSet::SetIndexFieldNames(std::string names) {
    if (!Active()) {
        indexFieldNames_ = std::move(names);
        return;
    }
    CheckBrowseMode();
    UpdateCursorPos();
    IndexFieldNamesChanged(names);
    indexFieldNames_ = std::move(names);
    Resync({});
}

// --- Calculated fields -------------------------------------------------------------

int TDataSet::CalcFieldsCount() const { return fields_.CalculatedCount(); }

void TDataSet::GetCalcFields(TRecordBuffer buffer) {
    if (!buffer || CalcFieldsCount() == 0) return;
    TRecordBuffer savedCalcBuffer = calcBuffer_;
    calcBuffer_ = buffer;
    const TDataSetState saved = SetTempState(dsCalcFields);
    try {
        ClearCalcFields(buffer);
        for (int i = 0; i < fields_.Count(); ++i) {
            TField& f = fields_[i];
            // A dataset cannot look itself up here: the search would reuse the
            // buffer being filled. Such a field stays null.
            if (f.FieldKind() != fkLookup || !f.LookupDataSet || f.LookupDataSet == this ||
                !f.LookupDataSet->Active())
                continue;
            std::vector<TFieldValue> keys;
            for (const std::string& name : SplitFieldNames(f.KeyFields))
                keys.push_back(FieldByName(name).AsVariant());
            const auto found =
                f.LookupDataSet->Lookup(f.LookupKeyFields, keys, f.LookupResultField);
            f.SetData(found.empty() ? TFieldValue() : found.front());
        }
        DoEvent(OnCalcFields);
    } catch (...) {
        calcBuffer_ = savedCalcBuffer;
        RestoreState(saved);
        throw;
    }
    calcBuffer_ = savedCalcBuffer;
    RestoreState(saved);
}

}  // namespace kvarnis::dataset
