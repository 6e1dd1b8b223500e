#pragma once
// HLINK and HLINKTOOLTIP records of one hyperlink.

#include <cstdint>
#include <vector>

#include "export/xls/xls_format.h"

namespace kvarnis::exportxls {

// Appends HLINK for a valid hyperlink (0-based cell row, col) and, when its
// screen tip is not empty, HLINKTOOLTIP. For a local file the 8-bit path field
// holds the target when the file exists (this platform has no short 8.3 names)
// and is empty otherwise; readers take the 16-bit path that follows.
void appendHyperlink(std::vector<std::uint8_t>& out, unsigned row, unsigned col, const TxlsHyperlink& link);

}  // namespace kvarnis::exportxls
