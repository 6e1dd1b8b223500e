#pragma once
// Encoders of the worksheet records. Rows and columns are 0-based; each
// function appends one framed record (or a fixed run of them) to `out`.

#include <cstdint>
#include <string>
#include <vector>

#include "export/xls/xls_format.h"

namespace kvarnis::exportxls {

using Bytes = std::vector<std::uint8_t>;

// Calculation, printing and grid settings, DEFCOLWIDTH, DEFAULTROWHEIGHT and
// WSBOOL: the sheet records between BOF and HEADER.
void appendSheetSettings(Bytes& out, int defColWidth, double defRowHeight);
// HEADER (0014) or FOOTER (0015) of the printed page; ANSI text.
void appendPageText(Bytes& out, unsigned number, const std::string& text);
// HCENTER and VCENTER, both off.
void appendPageCentering(Bytes& out);
// COLINFO (007D); `width` in 1/256 of a character.
void appendColInfo(Bytes& out, unsigned col, unsigned width);
// Offset of the width field within a COLINFO record (header included).
inline constexpr std::size_t kColInfoWidthOffset = 8;
inline constexpr std::size_t kColInfoSize = 4 + 11;
// DIMENSIONS (0200), all zero; filled in later by patchDimensions.
void appendDimensions(Bytes& out);
void patchDimensions(Bytes& stream, std::size_t recordAt, std::uint32_t firstRow, std::uint32_t lastRowPlus1,
                     unsigned firstCol, unsigned lastColPlus1);

void appendBlank(Bytes& out, unsigned row, unsigned col, unsigned xf);
void appendNumber(Bytes& out, unsigned row, unsigned col, unsigned xf, double value);
void appendLabelSst(Bytes& out, unsigned row, unsigned col, unsigned xf, std::uint32_t sstIndex);
void appendBoolean(Bytes& out, unsigned row, unsigned col, unsigned xf, bool value);
// FORMULA of SUM, AVERAGE, MIN or MAX over rows firstRow..lastRow of column `col`.
void appendAggregateFormula(Bytes& out, unsigned row, unsigned col, unsigned xf, TxlsAggregate aggregate,
                            unsigned firstRow, unsigned lastRow);

// MERGEDCELLS (00E5) of the valid ranges; nothing when none is valid.
void appendMergedCells(Bytes& out, const std::vector<TxlsMergedCells>& ranges);
// WINDOW2 and SELECTION.
void appendWindow(Bytes& out);

}  // namespace kvarnis::exportxls
