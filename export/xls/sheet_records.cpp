#include "export/xls/sheet_records.h"

#include "export/xls/biff_bytes.h"
#include "platform/os/code_page.h"

namespace kvarnis::exportxls {

void appendSheetSettings(Bytes& out, int defColWidth, double defRowHeight) {
    appendRecord16(out, 0x000D, 1);     // CALCMODE: automatic
    appendRecord16(out, 0x000C, 100);   // CALCCOUNT: iteration limit
    appendRecord16(out, 0x000F, 1);     // REFMODE: A1 references
    appendRecord16(out, 0x0011, 0);     // ITERATION: off
    {
        BiffBytes b;   // DELTA (0010): the iteration's largest change, a 64-bit float
        b.f64(0.001);
        appendRecord(out, 0x0010, b);
    }
    appendRecord16(out, 0x005F, 1);   // SAVERECALC: recalculate before saving
    appendRecord16(out, 0x002A, 0);   // PRINTHEADERS: no row and column headings
    appendRecord16(out, 0x002B, 0);   // PRINTGRIDLINES: no grid
    appendRecord16(out, 0x0082, 1);   // GRIDSET: the grid option was touched
    {
        BiffBytes b;   // GUTS (0080): outline gutters, u16 x 4, none
        b.zeros(8);
        appendRecord(out, 0x0080, b);
    }
    appendRecord16(out, 0x0055, static_cast<unsigned>(defColWidth));   // DEFCOLWIDTH in characters
    {
        BiffBytes b;   // DEFAULTROWHEIGHT (0225): u16 option flags, u16 height in twips
        b.u16(0);
        b.u16(static_cast<unsigned>(defRowHeight * 20));
        appendRecord(out, 0x0225, b);
    }
    appendRecord16(out, 0x0081, 0x04C1);   // WSBOOL: automatic page breaks, outline symbols, summaries below/right
}

// HEADER (0014) / FOOTER (0015): u16 character count, option byte, characters;
// an empty text gives an empty body. Texts of Latin-1 characters only are
// stored 8-bit (option 0); any other character makes the whole text 16-bit
// (option 1), since an 8-bit BIFF8 string can only carry U+0000 to U+00FF.
void appendPageText(Bytes& out, unsigned number, const std::string& text) {
    BiffBytes b;
    if (!text.empty()) {
        std::u16string w = os::ansiToUtf16(text);
        if (w.size() > 255) w.resize(255);
        bool wide = false;
        for (char16_t c : w) wide |= c > 0xFF;
        b.u16(static_cast<unsigned>(w.size()));
        b.u8(wide ? 1 : 0);
        for (char16_t c : w) {
            if (wide) b.u16(c);
            else b.u8(c);
        }
    }
    appendRecord(out, number, b);
}

void appendPageCentering(Bytes& out) {
    appendRecord16(out, 0x0083, 0);   // HCENTER
    appendRecord16(out, 0x0084, 0);   // VCENTER
}

// COLINFO (007D), 11 bytes: u16 first column, u16 last column, u16 width in
// 1/256 of a character, u16 cell format (15), u16 option flags, u8 reserved.
void appendColInfo(Bytes& out, unsigned col, unsigned width) {
    BiffBytes b;
    b.u16(col);
    b.u16(col);
    b.u16(width);
    b.u16(15);
    b.u16(0);
    b.u8(0);
    appendRecord(out, 0x007D, b);
}

// DIMENSIONS (0200), 14 bytes: u32 first row, u32 last row + 1, u16 first
// column, u16 last column + 1, u16 reserved.
void appendDimensions(Bytes& out) {
    BiffBytes b;
    b.zeros(14);
    appendRecord(out, 0x0200, b);
}

void patchDimensions(Bytes& stream, std::size_t recordAt, std::uint32_t firstRow, std::uint32_t lastRowPlus1,
                     unsigned firstCol, unsigned lastColPlus1) {
    put32At(stream, recordAt + 4, firstRow);
    put32At(stream, recordAt + 8, lastRowPlus1);
    put16At(stream, recordAt + 12, firstCol);
    put16At(stream, recordAt + 14, lastColPlus1);
}

namespace {
BiffBytes cellStart(unsigned row, unsigned col, unsigned xf) {
    BiffBytes b;
    b.u16(row);
    b.u16(col);
    b.u16(xf);
    return b;
}
}  // namespace

// BLANK (0201), 6 bytes: u16 row, u16 column, u16 cell format.
void appendBlank(Bytes& out, unsigned row, unsigned col, unsigned xf) {
    appendRecord(out, 0x0201, cellStart(row, col, xf));
}

// NUMBER (0203), 14 bytes: row, column, cell format, 64-bit float.
void appendNumber(Bytes& out, unsigned row, unsigned col, unsigned xf, double value) {
    BiffBytes b = cellStart(row, col, xf);
    b.f64(value);
    appendRecord(out, 0x0203, b);
}

// LABELSST (00FD), 10 bytes: row, column, cell format, u32 shared-string index.
void appendLabelSst(Bytes& out, unsigned row, unsigned col, unsigned xf, std::uint32_t sstIndex) {
    BiffBytes b = cellStart(row, col, xf);
    b.u32(sstIndex);
    appendRecord(out, 0x00FD, b);
}

// BOOLERR (0205), 8 bytes: row, column, cell format, u8 value, u8 0 (a boolean).
void appendBoolean(Bytes& out, unsigned row, unsigned col, unsigned xf, bool value) {
    BiffBytes b = cellStart(row, col, xf);
    b.u8(value ? 1 : 0);
    b.u8(0);
    appendRecord(out, 0x0205, b);
}

// FORMULA (0006), 35 bytes: row, column, cell format, 8-byte cached result
// (zeros), u16 option flags 0x0002 (calculate on load), u32 0, u16 formula
// length 13, then the tokens:
//   25 tAreaR: u16 first row, u16 last row, u16 first column | 0xC000,
//              u16 last column | 0xC000 (both relative)
//   42 tFuncVarR: u8 argument count 1, u16 function (4 SUM, 5 AVERAGE, 6 MIN, 7 MAX)
void appendAggregateFormula(Bytes& out, unsigned row, unsigned col, unsigned xf, TxlsAggregate aggregate,
                            unsigned firstRow, unsigned lastRow) {
    unsigned function = 4;
    switch (aggregate) {
        case TxlsAggregate::aggAvg: function = 5; break;
        case TxlsAggregate::aggMin: function = 6; break;
        case TxlsAggregate::aggMax: function = 7; break;
        default: break;
    }
    BiffBytes b = cellStart(row, col, xf);
    b.zeros(8);
    b.u16(0x0002);
    b.u32(0);
    b.u16(13);
    b.u8(0x25);
    b.u16(firstRow);
    b.u16(lastRow);
    b.u16(col | 0xC000);
    b.u16(col | 0xC000);
    b.u8(0x42);
    b.u8(1);
    b.u16(function);
    appendRecord(out, 0x0006, b);
}

// MERGEDCELLS (00E5): u16 count, then count x (u16 first row, u16 last row,
// u16 first column, u16 last column), 0-based.
void appendMergedCells(Bytes& out, const std::vector<TxlsMergedCells>& ranges) {
    BiffBytes b;
    unsigned count = 0;
    for (const auto& r : ranges) count += r.valid() ? 1 : 0;
    if (count == 0) return;
    b.u16(count);
    for (const auto& r : ranges) {
        if (!r.valid()) continue;
        b.u16(static_cast<unsigned>(r.firstRow - 1));
        b.u16(static_cast<unsigned>(r.lastRow - 1));
        b.u16(static_cast<unsigned>(r.firstCol - 1));
        b.u16(static_cast<unsigned>(r.lastCol - 1));
    }
    appendRecord(out, 0x00E5, b);
}

void appendWindow(Bytes& out) {
    // WINDOW2 (023E), 18 bytes: u16 option flags 0x06B6 (gridlines, headings,
    // zero values, automatic grid colour, outline symbols, selected, active),
    // u16 top row, u16 left column, u32 grid colour, u16 page-break zoom,
    // u16 normal zoom, u32 reserved: all zero.
    {
        BiffBytes b;
        b.u16(0x06B6);
        b.zeros(16);
        appendRecord(out, 0x023E, b);
    }
    // SELECTION (001D), 16 bytes: u8 pane 3, u16 active row, u16 active column,
    // u16 active reference, u16 reference count 1, then the reference A1:A1
    // (u16 first row, u16 last row, u8 first column, u8 last column), one zero byte.
    {
        BiffBytes b;
        b.u8(3);
        b.u16(0);
        b.u16(0);
        b.u16(0);
        b.u16(1);
        b.zeros(6);
        b.u8(0);
        appendRecord(out, 0x001D, b);
    }
}

}  // namespace kvarnis::exportxls
