// TDataSet: editing — Edit, Insert, Append, Post, Cancel, Delete, the error
// events around the derived dataset's steps, and field writes.

#include <algorithm>

#include "platform/dataset/dataset.h"

namespace kvarnis::dataset {

// Repeats until the step succeeds or an exception leaves. UpdateCursorPos sits inside the loop, so
// a retry repositions the cursor first and its own database errors also reach the error event.
// Exceptions other than EDatabaseError pass straight through.
void TDataSet::CheckOperation(const std::function<void()>& operation,
                              const TDataSetErrorEvent& errorEvent) {
    for (;;) {
        try {
            UpdateCursorPos();
            operation();
            return;
        } catch (EDatabaseError& error) {
            // Starting from daFail means that without a handler, or with one that leaves the
            // action alone, the original error is raised again.
            TDataAction action = daFail;
            if (errorEvent) errorEvent(*this, error, action);
            if (action == daFail) throw;
            if (action == daAbort) Abort();
            // daRetry: run the step again.
        }
    }
}

void TDataSet::CheckCanModify() const {
    if (!CanModify()) Error(messages::kDataSetReadOnly);
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(deCheckBrowseMode);
    switch (state_) {
        case dsEdit:
        case dsInsert:
            UpdateRecord();
            // Tested only after UpdateRecord, because the controls may have just handed over their
            // first change.
            if (modified_)
                Post();
            else
                Cancel();
            break;
        case dsSetKey:
            Post();
            break;
        default:
            break;
    }
}

void TDataSet::UpdateRecord() {
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey) Error(messages::kNotEditing);
    DataEvent(deUpdateRecord);
}

void TDataSet::Edit() {
    if (state_ == dsEdit || state_ == dsInsert) return;
    CheckActive();
    CheckCanModify();
    // With no record to edit this becomes an insert, with the insert events instead of BeforeEdit
    // and AfterEdit.
    if (recordCount_ == 0) {
        Insert();
        return;
    }
    DoEvent(BeforeEdit);
    CheckOperation([this] { InternalEdit(); }, OnEditError);
    GetCalcFields(ActiveBuffer());
    SetState(dsEdit);
    DataEvent(deRecordChange);
    DoEvent(AfterEdit);
}

// Everything that may refuse the insert runs here, before the callers touch the buffer ring.
void TDataSet::BeginInsertAppend() {
    CheckBrowseMode();
    CheckCanModify();
    DoEvent(BeforeInsert);
    DoEvent(BeforeScroll);
}

void TDataSet::EndInsertAppend() {
    SetState(dsInsert);
    try {
        DoEvent(OnNewRecord);
    } catch (...) {
        // Back to the record the insert started from.
        try {
            UpdateCursorPos();
            InternalCancel();
        } catch (...) {
        }
        SetState(dsBrowse);
        Resync({});
        throw;
    }
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels a new record
    // that nobody touched afterwards.
    modified_ = false;
    DataEvent(deDataSetChange);
    DoEvent(AfterInsert);
    DoEvent(AfterScroll);
}

void TDataSet::Insert() {
    BeginInsertAppend();
    TBookmark before;
    if (recordCount_ > 0 && GetBookmarkFlag(ActiveBuffer()) == bfCurrent)
        GetBookmarkData(ActiveBuffer(), before);
    // The scratch buffer takes the active place; when the ring is full the last record falls off.
    std::rotate(buffers_.begin() + activeRecord_, buffers_.begin() + recordCount_,
                buffers_.begin() + recordCount_ + 1);
    // Example with four buffers A B C D, scratch S and activeRecord_ 1: the ring is now A S B C D,
    // and D's buffer is the new scratch one. S still holds old contents, hence the full
    // initialisation below.
    TRecordBuffer buffer = buffers_[activeRecord_];
    InternalInitRecord(buffer);
    ClearCalcFields(buffer);
    SetBookmarkFlag(buffer, bfInserted);
    // recordCount_ is still the count before the insert here; it must not be raised earlier, or an
    // empty dataset would miss its bfBOF flag.
    if (recordCount_ == 0)
        SetBookmarkFlag(buffer, bfBOF);
    else
        SetBookmarkData(buffer, before);
    if (recordCount_ < bufferCount_) ++recordCount_;
    CursorPosChanged();
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Append() {
    BeginInsertAppend();
    ClearBuffers();
    TRecordBuffer buffer = buffers_[0];
    InternalInitRecord(buffer);
    ClearCalcFields(buffer);
    // No bookmark is needed: bfEOF alone tells InternalPost to store the record after the last
    // one.
    SetBookmarkFlag(buffer, bfEOF);
    recordCount_ = 1;
    bof_ = false;
    GetPriorRecords();
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::CheckRequiredFields() {
    for (int i = 0; i < fields_.Count(); ++i) {
        TField& f = fields_[i];
        // Read-only, calculated and auto-increment fields are exempt, since the user cannot be
        // asked to fill them.
        if (f.Required() && !f.ReadOnly() && f.FieldKind() == fkData && f.DataType() != ftAutoInc &&
            f.IsNull()) {
            f.FocusControl();
            DatabaseError(FormatMessage(messages::kFieldRequired, {f.DisplayName()}));
        }
    }
}

void TDataSet::Post() {
    PostRecord([this] { InternalPost(); });
}

void TDataSet::InternalAddRecord(TRecordBuffer, bool) { InternalPost(); }

void TDataSet::PostRecord(const std::function<void()>& store) {
    UpdateRecord();
    if (state_ == dsSetKey) {
        EndKeyEditing(true);
        return;
    }
    DataEvent(deCheckBrowseMode);
    DoEvent(BeforePost);
    // The required-field check is part of the repeated step, so an OnPostError handler can fill
    // the field and answer daRetry. If the error leaves instead, the state change below is not
    // reached and the record stays in editing.
    CheckOperation(
        [this, &store] {
            CheckRequiredFields();
            store();
        },
        OnPostError);
    SetState(dsBrowse);
    Resync({});
    DoEvent(AfterPost);
}

void TDataSet::Cancel() {
    if (state_ == dsSetKey) {
        EndKeyEditing(false);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    DoEvent(BeforeCancel);
    // Remembered now because state_ is already dsBrowse when AfterScroll has to be decided.
    const bool inserting = state_ == dsInsert;
    if (inserting) DoEvent(BeforeScroll);
    UpdateCursorPos();
    InternalCancel();
    SetState(dsBrowse);
    Resync({});
    DoEvent(AfterCancel);
    if (inserting) DoEvent(AfterScroll);
}

void TDataSet::EndKeyEditing(bool) { SetState(dsBrowse); }

void TDataSet::Delete() {
    CheckActive();
    // A new record is not stored yet, so there is nothing to delete, and the delete events do not
    // fire.
    if (state_ == dsInsert || state_ == dsSetKey) {
        Cancel();
        return;
    }
    if (recordCount_ == 0) Error(messages::kDataSetEmpty);
    DataEvent(deCheckBrowseMode);
    DoEvent(BeforeDelete);
    DoEvent(BeforeScroll);
    CheckOperation([this] { InternalDelete(); }, OnDeleteError);
    SetState(dsBrowse);
    Resync({});
    DoEvent(AfterDelete);
    DoEvent(AfterScroll);
}

// Surplus values are ignored, and fields without a value keep what the new record already had: two
// values for three fields set only fields 0 and 1.
void TDataSet::SetFieldValues(const std::vector<TFieldValue>& values) {
    const int n = std::min(static_cast<int>(values.size()), fields_.Count());
    for (int i = 0; i < n; ++i) fields_[i].SetAsVariant(values[static_cast<std::size_t>(i)]);
}

void TDataSet::InsertRecord(const std::vector<TFieldValue>& values) {
    Insert();
    SetFieldValues(values);
    // ActiveBuffer() is evaluated when the step runs, after BeforePost and again on each retry.
    PostRecord([this] { InternalAddRecord(ActiveBuffer(), false); });
}

void TDataSet::AppendRecord(const std::vector<TFieldValue>& values) {
    Append();
    SetFieldValues(values);
    PostRecord([this] { InternalAddRecord(ActiveBuffer(), true); });
}

void TDataSet::CheckFieldWritable(const TField&) {
    if (!IsWriteState(state_)) Error(messages::kNotEditing);
}

void TDataSet::WriteFieldValue(TField& field, const TFieldValue& value) {
    CheckFieldWritable(field);
    if (field.ReadOnly() && (state_ == dsEdit || state_ == dsInsert))
        DatabaseError(FormatMessage(messages::kFieldReadOnly, {field.DisplayName()}));
    // Validation precedes the store, so a value it rejects by raising never reaches the buffer.
    field.Validate();
    SetFieldData(field, value);
    if (state_ != dsCalcFields && state_ != dsFilter && state_ != dsNewValue &&
        state_ != dsInternalCalc)
        DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(&field));
}

TRecordBuffer TDataSet::ActiveRecordBuffer() const {
    switch (state_) {
        case dsBrowse:
        case dsEdit:
        case dsInsert:
            return ActiveBuffer();
        case dsCalcFields:
        case dsInternalCalc:
            return calcBuffer_;
        case dsFilter:
            return filterBuffer_;
        // dsSetKey also ends here, so a dataset with key editing must override this to give its
        // fields a buffer.
        default:
            return nullptr;
    }
}

}  // namespace kvarnis::dataset
