#pragma once
// TABSBlobFieldStream: a BLOB field of a cursor's record buffer opened as a
// stream. Reads, writes, seeks and size changes pass to a compressed BLOB
// stream over the value's stored bytes; when a stream opened for writing is
// closed after a change, the new value becomes the record buffer's in-memory
// copy of the field, written to the table when the record is posted.
//
// A field has at most one open stream per record buffer; the cursor must
// outlive its streams.

#include <cstdint>
#include <memory>

#include "dbengine/access/cursor/abs_cursor.h"
#include "dbengine/core/compressed_blob_stream.h"

namespace kvarnis::engine {

class TABSLocalCursor;

class TABSBlobFieldStream : public TABSStream {
  public:
    TABSBlobFieldStream(TABSLocalCursor& cursor, std::uint8_t* buffer, int field,
                        TABSBlobOpenMode mode);
    ~TABSBlobFieldStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t GetSize() override { return value_->GetSize(); }
    void SetSize(std::int64_t size) override;

    // Hands a changed value to the record buffer; done by the destructor too.
    void Close();

  private:
    void requireWritable() const;

    TABSLocalCursor& cursor_;
    std::uint8_t* buffer_;
    int field_;
    TABSBlobOpenMode mode_;
    std::unique_ptr<TABSCompressedBLOBStream> value_;
    bool modified_ = false;
    bool closed_ = false;
};

}  // namespace kvarnis::engine
