#include "export/dbf/dbt_memo_file.h"

#include "export/dbf/dbf_layout.h"

namespace kvarnis::qexport::dbf {

std::string memoBlocks(std::string_view text) {
    std::string out(text);
    out += kMemoEnd;
    out += kMemoEnd;
    const std::size_t blocks = (out.size() + kMemoBlockSize - 1) / kMemoBlockSize;
    out.resize(blocks * kMemoBlockSize, '\0');
    return out;
}

DbtMemoFile::DbtMemoFile(std::ostream& out) : out_(&out) {
    std::string header(kMemoBlockSize, '\0');
    header.replace(0, 4, uint32Bytes(next_));
    out_->write(header.data(), static_cast<std::streamsize>(header.size()));
}

std::uint32_t DbtMemoFile::Add(std::string_view text) {
    const std::string bytes = memoBlocks(text);
    out_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::uint32_t first = next_;
    next_ += static_cast<std::uint32_t>(bytes.size() / kMemoBlockSize);
    return first;
}

void DbtMemoFile::Finish() {
    const std::streampos end = out_->tellp();
    out_->seekp(0);
    const std::string count = uint32Bytes(next_);
    out_->write(count.data(), 4);
    out_->seekp(end);
    out_->flush();
}

}  // namespace kvarnis::qexport::dbf
