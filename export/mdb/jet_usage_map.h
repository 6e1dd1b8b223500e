#pragma once
// Usage maps: which pages belong to a table (or hold its long values), kept
// as a row on a data page that the table definition points to.
//
// Type 0, for pages that lie within 512 pages of each other (69 bytes):
//   0  1   0x00
//   1  4   the first page the map covers
//   5  64  bitmap, one bit per page from that first page on, least
//          significant bit first; 1 = the page is in the set
// Type 1, for anything larger (69 bytes):
//   0  1   0x01
//   1  4 x 17  page numbers of usage-map pages (type 0x05); the j-th one maps
//          pages j x 32736 .. (j + 1) x 32736 - 1; 0 where no page is set
// Usage-map page (type 0x05):
//   0  1   0x05
//   1  1   0x01
//   2  2   0
//   4  4092  bitmap of its 32736 pages, as in type 0

#include <cstdint>
#include <vector>

#include "export/mdb/jet_bytes.h"
#include "export/mdb/jet_pages.h"

namespace kvarnis::mdb {

// The map row for `pages`; adds type 0x05 pages to `file` when a type 1 map
// is needed.
Bytes usageMapRow(const std::vector<std::uint32_t>& pages, PageFile& file);

}  // namespace kvarnis::mdb
