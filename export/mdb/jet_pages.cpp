#include "export/mdb/jet_pages.h"

#include "export/engine/export_error.h"

namespace kvarnis::mdb {

std::uint32_t PageFile::add() {
    pages_.emplace_back(kPageSize, 0);
    return static_cast<std::uint32_t>(pages_.size() - 1);
}

void startDataPage(Bytes& page, std::uint32_t owner) {
    std::fill(page.begin(), page.end(), 0);
    put8(page, 0, 0x01);
    put8(page, 1, 0x01);
    put16(page, 2, static_cast<std::uint16_t>(kPageSize - kDataPageHeader));
    put32(page, 4, owner);
}

std::size_t dataPageFree(const Bytes& page) { return page[2] | (page[3] << 8); }

std::optional<std::uint8_t> placeRow(Bytes& page, const Bytes& row) {
    const std::size_t rows = page[12] | (page[13] << 8);
    if (rows >= 255 || dataPageFree(page) < row.size() + 2) return std::nullopt;
    const std::size_t end = rows == 0 ? kPageSize : (page[14 + 2 * (rows - 1)] | (page[15 + 2 * (rows - 1)] << 8));
    const std::size_t start = end - row.size();
    std::copy(row.begin(), row.end(), page.begin() + static_cast<std::ptrdiff_t>(start));
    put16(page, 14 + 2 * rows, static_cast<std::uint16_t>(start));
    put16(page, 12, static_cast<std::uint16_t>(rows + 1));
    put16(page, 2, static_cast<std::uint16_t>(dataPageFree(page) - row.size() - 2));
    return static_cast<std::uint8_t>(rows);
}

void RowPlacer::adopt(std::uint32_t page) {
    startDataPage((*file_)[page], owner_);
    pages_.push_back(page);
}

std::uint32_t RowPlacer::place(const Bytes& row) {
    if (row.size() > kMaxRowBytes) throw qexport::EQExportError("Record is too large.");  // messages::kRecordTooLarge
    if (!pages_.empty())
        if (auto r = placeRow((*file_)[pages_.back()], row)) return dataPointer(pages_.back(), *r);
    const std::uint32_t page = file_->add();
    startDataPage((*file_)[page], owner_);
    pages_.push_back(page);
    return dataPointer(page, *placeRow((*file_)[page], row));
}

std::vector<std::uint32_t> RowPlacer::pagesWithRoom(std::size_t rowBytes) const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t p : pages_) {
        const Bytes& page = (*file_)[p];
        if (dataPageFree(page) >= rowBytes + 2 && (page[12] | (page[13] << 8)) < 255) out.push_back(p);
    }
    return out;
}

}  // namespace kvarnis::mdb
