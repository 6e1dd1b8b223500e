/*
 * Presents a BLOB field of the active record as a stream laid over one the cursor opens. The
 * constructor checks mode, state and buffer; reads, writes and seeks are then passed on. Writes
 * and size changes set modified_, which the destructor turns into a field change event, so
 * listeners hear once per stream, not once per write.
 */
#include "dbengine/access/components/blob_stream.h"

#include "dbengine/access/components/abs_dataset.h"
#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {

namespace {

TABSDataSet& DataSetOf(dataset::TField& field) {
    // The cast gives null both for a field without a dataset and for one of another dataset class.
    auto* dataSet = dynamic_cast<TABSDataSet*>(field.DataSet());
    if (!dataSet) throw EABSException(dataset_errors::kNoCursorForBlob, "Nil pointer occured");
    return *dataSet;
}

}  // namespace

TABSBLOBStream::TABSBLOBStream(dataset::TField& field, TABSBlobOpenMode mode)
    : field_(field), dataSet_(DataSetOf(field)) {
    TABSLocalCursor* cursor = dataSet_.Cursor();
    const bool writing = mode != TABSBlobOpenMode::Read;
    if (writing && dataSet_.ReadOnly())
        throw EABSException(dataset_errors::kBlobReadOnly, "Dataset is in read only mode");
    // Only the buffer of a record being edited may change.
    if (writing && !dataset::IsWriteState(dataSet_.State()))
        throw EABSException(dataset_errors::kNotEditingField, "Dataset not in edit or insert mode");
    // A closed dataset has no cursor and so ends in the same refusal as a missing buffer. FieldNo
    // counts from 1, the cursor's fields from 0.
    dataset::TRecordBuffer buffer = cursor ? dataSet_.ActiveRecordBuffer() : nullptr;
    if (!buffer || field.FieldNo() <= 0)
        throw EABSException(dataset_errors::kNoCursorForBlob, "Nil pointer occured");
    stream_ =
        cursor->OpenBlob(TABSDataSet::RecordOf(buffer).bytes.data(), field.FieldNo() - 1, mode);
    // Write mode alone empties the value here, and it counts as a change even if nothing is
    // written afterwards.
    if (mode == TABSBlobOpenMode::Write) {
        stream_->SetSize(0);
        modified_ = true;
    }
}

TABSBLOBStream::~TABSBLOBStream() {
    // Released before the event, so a handler that reads the field does not meet a stream still
    // open for writing.
    stream_.reset();
    if (!modified_) return;
    // An exception leaving a destructor would end the program.
    try {
        dataSet_.DataEvent(dataset::deFieldChange, reinterpret_cast<std::intptr_t>(&field_));
    } catch (...) {
        // A handler of the change cannot undo the write; the value stays.
    }
}

std::int64_t TABSBLOBStream::Read(void* buffer, std::int64_t count) {
    return stream_->Read(buffer, count);
}

std::int64_t TABSBLOBStream::Write(const void* buffer, std::int64_t count) {
    const std::int64_t written = stream_->Write(buffer, count);
    if (written > 0) modified_ = true;
    return written;
}

std::int64_t TABSBLOBStream::Seek(std::int64_t offset, SeekOrigin origin) {
    return stream_->Seek(offset, origin);
}

void TABSBLOBStream::SetSize(std::int64_t size) {
    stream_->SetSize(size);
    modified_ = true;
}

}  // namespace kvarnis::engine
