#include "dbengine/access/cursor/blob_field_stream.h"

#include <algorithm>

#include "dbengine/access/cursor/local_cursor.h"
#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {

TABSBlobFieldStream::TABSBlobFieldStream(TABSLocalCursor& cursor, std::uint8_t* buffer, int field,
                                         TABSBlobOpenMode mode)
    : cursor_(cursor), buffer_(buffer), field_(field), mode_(mode) {
    TABSDiskTableData& table = cursor.Table();
    const TABSStoredField& def = cursor.FieldDefinition(field);
    const TABSStoredBlob stored =
        table.Blobs()->ReadBlob(cursor.Session().SessionId(), buffer, field);
    BlobStreamDescriptor descriptor;
    descriptor.blockSize = def.blobBlockSize;
    descriptor.blockCount = stored.blockCount;
    descriptor.uncompressedSize = stored.uncompressedSize;
    descriptor.algorithm = def.blobCompressionAlgorithm;
    descriptor.mode = def.blobCompressionMode;
    const bool empty = stored.uncompressedSize <= 0;
    value_ = std::make_unique<TABSCompressedBLOBStream>(
        std::make_unique<TABSMemoryStream>(stored.stored), descriptor, empty, false);
}

TABSBlobFieldStream::~TABSBlobFieldStream() {
    try {
        Close();
    } catch (...) {
    }
}

void TABSBlobFieldStream::Close() {
    if (closed_) return;
    closed_ = true;
    auto& open = cursor_.openBlobFields_;
    const auto it = std::find(open.begin(), open.end(), std::make_pair(buffer_, field_));
    if (it != open.end()) open.erase(it);
    if (modified_ && cursor_.IsOpen()) cursor_.Table().Blobs()->SetBlob(buffer_, field_, *value_);
}

void TABSBlobFieldStream::requireWritable() const {
    if (mode_ == TABSBlobOpenMode::Read)
        throw EABSException(cursor_errors::kReadOnlyBlobStream, "Cannot write to read only stream");
}

std::int64_t TABSBlobFieldStream::Read(void* buffer, std::int64_t count) {
    return value_->Read(buffer, count);
}

std::int64_t TABSBlobFieldStream::Write(const void* buffer, std::int64_t count) {
    requireWritable();
    modified_ = true;
    return value_->Write(buffer, count);
}

std::int64_t TABSBlobFieldStream::Seek(std::int64_t offset, SeekOrigin origin) {
    return value_->Seek(offset, origin);
}

void TABSBlobFieldStream::SetSize(std::int64_t size) {
    requireWritable();
    modified_ = true;
    value_->SetSize(size);
}

// --- opening a field's stream ---------------------------------------------

std::unique_ptr<TABSStream> TABSLocalCursor::OpenBlob(std::uint8_t* buffer, int fieldNo,
                                                      TABSBlobOpenMode mode) {
    requireOpen();
    checkFieldNo(fieldNo);
    if (!IsBlobStorageType(layout_.Field(fieldNo).type) || !table_->Blobs())
        throw EABSException(30007, "Unsupported data type '%s'",
                            {storageTypeName(layout_.Field(fieldNo).type)});
    const auto key = std::make_pair(buffer, fieldNo);
    if (std::find(openBlobFields_.begin(), openBlobFields_.end(), key) != openBlobFields_.end())
        throw EABSException(cursor_errors::kBlobFieldAlreadyOpened,
                            "BLOB field already opened. FieldNo = %d, FieldName = %s",
                            {std::int64_t{fieldNo}, FieldName(fieldNo)});
    auto stream = std::make_unique<TABSBlobFieldStream>(*this, buffer, fieldNo, mode);
    openBlobFields_.push_back(key);
    return stream;
}

}  // namespace kvarnis::engine
