#pragma once
// TABSBLOBStream: a BLOB field of a dataset's current record as a stream.
// Opened for writing (or reading and writing) it refuses a read-only dataset
// ("Dataset is in read only mode", 10106) and empties the value at once.
// Freeing a stream that wrote marks the field modified and tells the
// dataset's controls that the field changed.

#include <memory>

#include "dbengine/access/cursor/abs_cursor.h"
#include "dbengine/core/abs_stream.h"

namespace kvarnis::dataset {
class TField;
}

namespace kvarnis::engine {

class TABSDataSet;

class TABSBLOBStream : public TABSStream {
  public:
    TABSBLOBStream(dataset::TField& field, TABSBlobOpenMode mode);
    ~TABSBLOBStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t GetSize() override { return stream_->GetSize(); }
    void SetSize(std::int64_t size) override;

  private:
    dataset::TField& field_;
    TABSDataSet& dataSet_;
    std::unique_ptr<TABSStream> stream_;
    bool modified_ = false;
};

}  // namespace kvarnis::engine
