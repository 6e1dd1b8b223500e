#include "export/mdb/jet_usage_map.h"

#include <algorithm>

#include "export/engine/export_error.h"

namespace kvarnis::mdb {

namespace {
constexpr std::uint32_t kInlineBits = 64 * 8;
constexpr std::uint32_t kPageMapBits = (kPageSize - 4) * 8;
constexpr std::uint32_t kIndirections = 17;
}  // namespace

Bytes usageMapRow(const std::vector<std::uint32_t>& pages, PageFile& file) {
    Bytes row(1 + 4 * kIndirections, 0);
    const std::uint32_t first = pages.empty() ? 0 : *std::min_element(pages.begin(), pages.end());
    const std::uint32_t last = pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end());
    if (last - first < kInlineBits) {
        put8(row, 0, 0x00);
        put32(row, 1, first);
        for (std::uint32_t p : pages) row[5 + (p - first) / 8] |= static_cast<std::uint8_t>(1u << ((p - first) % 8));
        return row;
    }
    put8(row, 0, 0x01);
    std::vector<std::uint32_t> mapPages(kIndirections, 0);
    for (std::uint32_t p : pages) {
        const std::uint32_t j = p / kPageMapBits;
        if (j >= kIndirections) throw qexport::EQExportError("The database is too large.");
        if (mapPages[j] == 0) {
            mapPages[j] = file.add();
            Bytes& m = file[mapPages[j]];
            put8(m, 0, 0x05);
            put8(m, 1, 0x01);
            put32(row, 1 + 4 * j, mapPages[j]);
        }
        const std::uint32_t bit = p % kPageMapBits;
        file[mapPages[j]][4 + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
    }
    return row;
}

}  // namespace kvarnis::mdb
