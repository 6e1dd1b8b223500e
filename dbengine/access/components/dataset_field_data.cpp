// TABSDataSet: field values of the record buffers, the state rules for
// writing them, and the key buffers of the set-key state.

#include <algorithm>
#include <cstring>

#include "dbengine/access/components/abs_dataset.h"
#include "dbengine/access/components/blob_stream.h"
#include "dbengine/access/components/field_value_forms.h"
#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {

using dataset::TField;
using dataset::TFieldValue;
using dataset::TRecordBuffer;

// Chooses the buffer that field reads and writes work on, by state. In the set-key state this is
// the key buffer in use, so assigning a field edits the search key and leaves the record alone.
// Null means there is nothing to read or write.
TRecordBuffer TABSDataSet::ActiveRecordBuffer() const {
    switch (State()) {
        case dataset::dsSetKey:
            return keyBuffers_.empty()
                       ? nullptr
                       : reinterpret_cast<TRecordBuffer>(keyBuffers_.at(keyInUse_).get());
        case dataset::dsCalcFields:
            // While readBuffer_ is set, calculated fields are worked out for that record instead
            // of the framework's active one.
            if (readBuffer_) return reinterpret_cast<TRecordBuffer>(readBuffer_);
            return TDataSet::ActiveRecordBuffer();
        default:
            return TDataSet::ActiveRecordBuffer();
    }
}

TFieldValue TABSDataSet::ReadFieldValue(const TField& field, Record& record) const {
    const int no = CursorFieldNo(field);
    // Tested before the type, so a null BLOB opens no stream.
    if (cursor_->IsFieldNull(record.bytes.data(), no)) return {};
    const StorageType type = cursor_->FieldType(no);
    if (!IsBlobStorageType(type)) return FieldValueFromRecord(cursor_->Layout(), no, record.bytes.data());
    // A BLOB value is read whole through its stream.
    auto stream = cursor_->OpenBlob(record.bytes.data(), no, TABSBlobOpenMode::Read);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream->GetSize()));
    // A BLOB of length zero that is not null skips the read and still comes back as an empty value
    // of its kind.
    if (!bytes.empty()) stream->Read(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.reset();
    if (type == StorageType::WideMemo) {
        // Two bytes make one UTF-16 unit and an odd last byte is dropped: 7 bytes give 3 units,
        // and 6 bytes are copied.
        std::u16string text(bytes.size() / 2, u'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
        return TFieldValue(std::move(text));
    }
    if (type == StorageType::Memo) return TFieldValue(std::string(bytes.begin(), bytes.end()));
    return TFieldValue(dataset::TBytes(bytes.begin(), bytes.end()));
}

bool TABSDataSet::GetFieldData(const TField& field, TFieldValue& value) const {
    value = {};
    TRecordBuffer buffer = cursor_ ? ActiveRecordBuffer() : nullptr;
    if (!buffer) return false;
    Record& record = RecordOf(buffer);
    // Fields without a column in the table live in record.calc, found by their position in the
    // field list, not by a cursor field number.
    if (field.Calculated() || field.FieldNo() <= 0) {
        const auto i = static_cast<std::size_t>(field.Index());
        // calc grows only when written, so an index past its end means the field has no value yet.
        if (i < record.calc.size()) value = record.calc[i];
    } else {
        value = ReadFieldValue(field, record);
    }
    // False covers both a missing buffer and a null value.
    return !value.IsNull();
}

void TABSDataSet::WriteFieldValue(const TField& field, Record& record, const TFieldValue& value) {
    const int no = CursorFieldNo(field);
    const StorageType type = cursor_->FieldType(no);
    if (!IsBlobStorageType(type)) {
        // The cursor keeps what fits the table field: Size characters and the
        // terminator, whatever Size the field object was declared with.
        cursor_->SetFieldValue(record.bytes.data(), no, EngineValueFromField(value, type));
        return;
    }
    std::vector<std::uint8_t> bytes;
    switch (value.kind()) {
        case TFieldValue::Kind::String:
            bytes.assign(value.String().begin(), value.String().end());
            break;
        case TFieldValue::Kind::WideString: {
            const auto& text = value.WideString();
            // The reverse of the read: 3 units become 6 bytes.
            bytes.resize(text.size() * 2);
            std::memcpy(bytes.data(), text.data(), bytes.size());
            break;
        }
        case TFieldValue::Kind::Bytes:
            bytes = value.Bytes();
            break;
        // Leaves bytes empty, to be handled with empty strings below.
        case TFieldValue::Kind::Null:
            break;
        // A BLOB takes text or bytes only; a number, for example, is refused before the record is
        // touched.
        default:
            throw EABSException(30007, "Unsupported data type '%s'", {storageTypeName(type)});
    }
    // Null, an empty string and an empty byte array all end here: the cursor gets a null pointer
    // in place of data and no stream is opened.
    if (bytes.empty()) {
        cursor_->SetFieldData(record.bytes.data(), no, nullptr);
        return;
    }
    auto stream = cursor_->OpenBlob(record.bytes.data(), no, TABSBlobOpenMode::Write);
    // Drops the old content first; otherwise 4 bytes written over 10 would leave the last 6
    // behind.
    stream->SetSize(0);
    stream->Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TABSDataSet::CheckFieldWritable(const TField& field) {
    if (!dataset::IsWriteState(State()))
        throw EABSException(dataset_errors::kNotEditingField, "Dataset not in edit or insert mode");
    // A search key can hold only fields of the active index. With an index on "Code;Made", writing
    // Name is refused. Calculated fields pass because they go to calc, not into the key.
    if (State() == dataset::dsSetKey && !field.Calculated()) {
        const int no = CursorFieldNo(field);
        if (std::find(keyFieldNos_.begin(), keyFieldNos_.end(), no) == keyFieldNos_.end())
            throw EABSException(dataset_errors::kNotInIndex, "Field %s is not in the current index",
                                {field.DisplayName()});
    }
}

void TABSDataSet::SetFieldData(TField& field, const TFieldValue& value) {
    TRecordBuffer buffer = cursor_ ? ActiveRecordBuffer() : nullptr;
    if (!buffer)
        throw EABSException(dataset_errors::kNotEditingField, "Dataset not in edit or insert mode");
    Record& record = RecordOf(buffer);
    if (field.Calculated() || field.FieldNo() <= 0) {
        const auto i = static_cast<std::size_t>(field.Index());
        // Writing index 3 into a calc of size 1 grows it to 4, with default values in between.
        if (record.calc.size() <= i) record.calc.resize(i + 1);
        record.calc[i] = value;
        // Returns before the mark below, so a calculated value does not make a search key count as
        // modified.
        return;
    }
    WriteFieldValue(field, record, value);
    if (State() == dataset::dsSetKey) record.modified = true;
}

// --- Key buffers -------------------------------------------------------------------------

void TABSDataSet::ClearKeyBuffer(Record& key) const {
    if (cursor_) {
        // Releases what the old key holds before InitRecord resets the bytes. With no cursor, only
        // the values and marks below are reset.
        cursor_->FreeRecordBuffer(key.bytes.data());
        cursor_->InitRecord(key.bytes.data());
    }
    key.calc.clear();
    key.modified = false;
    key.exclusive = false;
    key.fieldCount = 0;
}

std::vector<TABSVariant> TABSDataSet::KeyValues(const Record& key, int count) const {
    // Zero or less means all key fields, and a larger count is cut to what the index has: with two
    // key fields, 0 gives 2, 1 gives 1 and 5 gives 2.
    const int n = count > 0 ? std::min<int>(count, static_cast<int>(keyFieldNos_.size()))
                            : static_cast<int>(keyFieldNos_.size());
    std::vector<TABSVariant> values;
    for (int i = 0; i < n; ++i)
        values.push_back(
            cursor_->GetFieldValue(key.bytes.data(), keyFieldNos_[static_cast<std::size_t>(i)]));
    return values;
}

TABSVariant TABSDataSet::KeyValueFor(int cursorFieldNo, const TFieldValue& value) const {
    // Uses the same conversion as WriteFieldValue does for plain fields, so a search value takes
    // the form of a stored one.
    return EngineValueFromField(value, cursor_->FieldType(cursorFieldNo));
}

// --- BLOB streams ------------------------------------------------------------------------

std::unique_ptr<TABSBLOBStream> TABSDataSet::CreateBlobStream(dataset::TField& field,
                                                              TABSBlobOpenMode mode) {
    // The stream's constructor makes the checks, so a refused mode or state reaches the caller as
    // its exception.
    return std::make_unique<TABSBLOBStream>(field, mode);
}

}  // namespace kvarnis::engine
