// TABSDataSet: editing through the cursor. Each refusal of the dataset itself
// is an engine error with its own code; a non-zero result of the cursor
// becomes EABSEngineError, which the framework hands to the error events.

#include "dbengine/access/components/abs_dataset.h"
#include "dbengine/access/components/engine_error.h"
#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {

void TABSDataSet::InternalEdit() {
    Record& record = RecordOf(ActiveBuffer());
    savedEdit_ = record.bytes;
    const int result = cursor_->BeginEdit(record.bytes.data());
    if (result != erOk) {
        savedEdit_.clear();
        CheckEngineResult(*cursor_, result);
    }
}

void TABSDataSet::InternalPost() {
    if (!cursor_) throw EABSException(dataset_errors::kPostClosed, "Dataset is not opened");
    if (State() != dataset::dsEdit && State() != dataset::dsInsert)
        throw EABSException(dataset_errors::kPostNotEditing,
                            "Dataset is not in insert or edit mode");
    if (readOnly_)
        throw EABSException(dataset_errors::kPostReadOnly, "Dataset is in read only mode");
    const bool inserting = State() == dataset::dsInsert;
    Record& record = RecordOf(ActiveBuffer());
    CheckEngineResult(*cursor_, cursor_->Post(record.bytes.data(), inserting));
    // The cursor stays on the stored record: a new one is found by its RecordID.
    if (inserting)
        cursor_->GotoBookmark(record.bytes.data() + cursor_->RecordIdOffset());
    else
        savedEdit_.clear();
}

void TABSDataSet::InternalAddRecord(dataset::TRecordBuffer buffer, bool) {
    if (!cursor_) throw EABSException(dataset_errors::kAddClosed, "Dataset is not opened");
    if (State() != dataset::dsInsert)
        throw EABSException(dataset_errors::kAddNotInserting,
                            "Dataset is not in insert or edit mode");
    if (readOnly_)
        throw EABSException(dataset_errors::kAddReadOnly, "Dataset is in read only mode");
    Record& record = RecordOf(buffer);
    const int result = cursor_->Post(record.bytes.data(), true);
    // A refused add is the framework's own database error; every other
    // failure is reported as InternalPost reports it.
    if (result == erAddFailed) dataset::DatabaseError("Error adding record");
    CheckEngineResult(*cursor_, result);
    cursor_->GotoBookmark(record.bytes.data() + cursor_->RecordIdOffset());
}

void TABSDataSet::InternalCancel() {
    savedEdit_.clear();
    if (!cursor_ || !ActiveBuffer()) return;
    Record& record = RecordOf(ActiveBuffer());
    CheckEngineResult(*cursor_, cursor_->Cancel(record.bytes.data(), State() == dataset::dsInsert));
}

void TABSDataSet::InternalDelete() {
    if (!cursor_) throw EABSException(dataset_errors::kDeleteClosed, "Dataset is not opened");
    if (readOnly_)
        throw EABSException(dataset_errors::kDeleteReadOnly, "Dataset is in read only mode");
    Record& record = RecordOf(ActiveBuffer());
    CheckEngineResult(*cursor_, cursor_->Delete(record.bytes.data()));
}

}  // namespace kvarnis::engine
