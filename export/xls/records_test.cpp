// Byte layouts of the written records: a whole tiny workbook against its
// expected bytes, the shared strings' CONTINUE splitting, and the records whose
// layout depends on the sheet's contents (formats, formulas, merged ranges,
// hyperlinks, header rows, column widths).

#include <gtest/gtest.h>

#include <cstdio>

#include "export/xls/biff_bytes.h"
#include "export/xls/excel_format_text.h"
#include "export/xls/globals_records.h"
#include "export/xls/shared_strings.h"
#include "export/xls/xls_test_support.h"
#include "platform/os/code_page.h"

namespace kvarnis::exportxls {
namespace {

using namespace testing;

std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char buf[4];
    for (auto b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    if (!out.empty()) out.pop_back();
    return out;
}
std::string utf16Hex(const std::string& ascii) {
    std::string out;
    char buf[8];
    for (char c : ascii) {
        std::snprintf(buf, sizeof buf, " %02X 00", static_cast<unsigned char>(c));
        out += buf;
    }
    return out;
}

XlsSheetSettings oneTextColumn() {
    XlsSheetSettings s;
    s.columns = {column("A", XlsColumnKind::String)};
    return s;
}

// One text column "A" with one record "x": every record of the stream, in
// order, with its body.
TEST(XlsRecords, TinyWorkbookIsByteExact) {
    const auto stream = writeSheet(oneTextColumn(), {{"x"}});
    const auto records = recordsOf(stream);

    std::string writeAccess = "0B 00 00" + [] {
        std::string s;
        for (char c : std::string("Kvarnis 0.1")) s += " " + hexOf({static_cast<std::uint8_t>(c)});
        for (int i = 0; i < 112 - 14; ++i) s += " 20";
        return s;
    }();
    const std::string defaultFont = "C8 00 00 00 08 00 90 01 00 00 00 00 01 00 05 01" + utf16Hex("arial");
    const std::string boldFont = "C8 00 00 00 08 00 BC 02 00 00 00 00 01 00 05 01" + utf16Hex("arial");
    auto styleXf = [](int font, const char* used) {
        return hexOf({static_cast<std::uint8_t>(font)}) + " 00 00 00 F5 FF 20 00 00 " + used +
               " 00 00 00 00 00 00 00 00 C0 20";
    };
    std::string palette = "38 00";
    for (unsigned i = 8; i < 64; ++i) {
        const std::uint32_t rgb = defaultPaletteColor(i);
        palette += " " + hexOf({static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                static_cast<std::uint8_t>(rgb), 0});
    }

    std::vector<std::pair<unsigned, std::string>> expected = {
        {0x0809, "00 06 05 00 BB 0D CC 07 00 00 00 00 06 02 00 00"},
        {0x005C, writeAccess},
        {0x0042, "E4 04"}, {0x0161, "00 00"}, {0x009C, "0E 00"}, {0x0019, "00 00"}, {0x0012, "00 00"},
        {0x0013, "00 00"}, {0x01AF, "00 00"}, {0x01BC, "00 00"},
        {0x003D, "78 00 78 00 0C 5D 68 3D 38 00 00 00 00 00 01 00 58 02"},
        {0x0040, "00 00"}, {0x008D, "00 00"}, {0x0022, "00 00"}, {0x000E, "01 00"}, {0x01B7, "00 00"},
        {0x00DA, "00 00"},
        {0x0031, defaultFont}, {0x0031, defaultFont}, {0x0031, defaultFont}, {0x0031, defaultFont},
        {0x0031, boldFont},   // the caption row's bold font, index 5
        {0x00E0, "00 00 00 00 F5 FF 20 00 00 00 00 00 00 00 00 00 00 00 C0 20"},
    };
    for (int i = 1; i <= 14; ++i) expected.push_back({0x00E0, styleXf(i <= 2 ? 1 : i <= 4 ? 2 : 0, "F4")});
    const std::vector<std::pair<unsigned, std::string>> rest = {
        {0x00E0, "01 00 00 00 01 00 20 00 00 00 00 00 00 00 00 00 00 00 C0 20"},
        // 16: bold captions: font 5, used pattern, alignment and font, white on black
        {0x00E0, "05 00 00 00 01 00 20 00 00 58 00 00 00 00 00 00 00 00 09 04"},
        {0x0293, "10 80 03 FF"}, {0x0293, "11 80 06 FF"}, {0x0293, "12 80 04 FF"},
        {0x0293, "13 80 07 FF"}, {0x0293, "00 80 00 FF"}, {0x0293, "14 80 05 FF"},
        {0x0092, palette},
        {0x0085, "?? ?? ?? ?? 00 00 07 01" + utf16Hex("Sheet 1")},
        {0x008C, "01 00 01 00"},
        {0x00FC, "02 00 00 00 02 00 00 00 01 00 01 41 00 01 00 01 78 00"},
        {0x000A, ""},
        {0x0809, "00 06 10 00 BB 0D CC 07 00 00 00 00 06 02 00 00"},
        {0x000D, "01 00"}, {0x000C, "64 00"}, {0x000F, "01 00"}, {0x0011, "00 00"},
        {0x0010, "FC A9 F1 D2 4D 62 50 3F"}, {0x005F, "01 00"}, {0x002A, "00 00"}, {0x002B, "00 00"},
        {0x0082, "01 00"}, {0x0080, "00 00 00 00 00 00 00 00"}, {0x0055, "08 00"}, {0x0225, "00 00 FF 00"},
        {0x0081, "C1 04"},
        {0x0014, ""},
        {0x0015, "0D 00 00 50 61 67 65 20 26 50 20 6F 66 20 26 4E"},
        {0x0083, "00 00"}, {0x0084, "00 00"},
        {0x007D, "00 00 00 00 25 0B 0F 00 00 00 00"},   // round((10 + 1 + 1/7) x 256) = 2853
        {0x0200, "00 00 00 00 02 00 00 00 00 00 01 00 00 00"},
        {0x00FD, "00 00 00 00 10 00 00 00 00 00"},
        {0x00FD, "01 00 00 00 0F 00 01 00 00 00"},
        {0x023E, "B6 06 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {0x001D, "03 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00"},
        {0x000A, ""},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());

    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(records[i].id, expected[i].first);
        std::string want = expected[i].second, got = hexOf(records[i].body);
        if (records[i].id == 0x0085) got.replace(0, 11, "?? ?? ?? ??");
        EXPECT_EQ(got, want);
    }
    // The sheet list points at the sheet's BOF.
    const auto sheetBof = recordsWithId(records, 0x0809)[1]->offset;
    EXPECT_EQ(u32At(recordsWithId(records, 0x0085)[0]->body, 0), sheetBof);
}

// The shared strings of a list of strings, record by record: each record's
// body within 8224 bytes, a string that does not fit starting a CONTINUE of its
// own, a long string split with the option byte at the head of each part, and
// the concatenated characters giving back every string.
// Date formats in the program's notation become the readers' notation;
// quoted parts and number formats stay as they are.
TEST(XlsRecords, FormatTextsUseTheReadersNotation) {
    const std::pair<const char*, const char*> cases[] = {
        {"dd.mm.yyyy hh:nn", "dd.mm.yyyy hh:mm"},
        {"hh:nn:ss", "hh:mm:ss"},
        {"h:nn ampm", "h:mm AM/PM"},
        {"dd.mm.yyyy \"n\" 'nn'", "dd.mm.yyyy \"n\" 'nn'"},
        {"#,###,##0.00", "#,###,##0.00"},
        {"", ""},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(excelFormatText(given), expected) << given;
}

// Row 65536 would wrap to row 0: the writer refuses it and the rows before
// it still make a whole workbook.
TEST(XlsRecords, RowsPastTheLastSheetRowAreRefused) {
    XlsSheetSettings s;
    s.allowCaptions = false;
    s.columns = {column("N", XlsColumnKind::Integer)};
    WorkbookStream book("Kvarnis 0.1");
    SheetWriter sheet(book, s);
    sheet.begin();
    for (int r = 0; r < kMaxSheetRows; ++r) sheet.writeDataRow({"1"}, r);
    EXPECT_THROW(sheet.writeDataRow({"2"}, kMaxSheetRows), XlsWriteError);
    sheet.finish();
    const auto records = recordsOf(book.finish());
    EXPECT_EQ(recordsWithId(records, 0x0203).size(), static_cast<std::size_t>(kMaxSheetRows));
}

TEST(XlsRecords, SharedStringsSplitIntoContinueRecords) {
    struct Case {
        const char* name;
        std::vector<std::size_t> lengths;
        std::vector<std::size_t> bodySizes;   // of SST, then each CONTINUE
    };
    const std::vector<Case> cases = {
        {"one short", {3}, {8 + 9}},
        {"two fill the first record exactly", {4000, 105, 1}, {8224, 3 + 2}},
        {"second does not fit, starts its own record", {4000, 200}, {8 + 8003, 403}},
        // A split part holds whole characters only: 4110 after the count and
        // option byte, 4111 after a lone option byte.
        {"first too long for the rest of the SST", {5000}, {8, 3 + 2 * 4110, 1 + 2 * (5000 - 4110)}},
        {"spans three records", {10000}, {8, 8223, 8223, 1 + 2 * (10000 - 4110 - 4111)}},
        {"long after short", {10, 9000, 10}, {8 + 23, 8223, 8223, 1 + 2 * (9000 - 4110 - 4111) + 23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedStrings sst;
        std::vector<std::u16string> strings;
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            std::u16string s(c.lengths[i], u'a');
            for (std::size_t k = 0; k < s.size(); ++k) s[k] = static_cast<char16_t>(u'А' + (k + i) % 32);
            strings.push_back(s);
            sst.add(s);
        }
        const auto records = recordsOf(sst.records());
        ASSERT_EQ(records.size(), c.bodySizes.size());
        for (std::size_t r = 0; r < records.size(); ++r) {
            EXPECT_EQ(records[r].id, r == 0 ? 0x00FC : 0x003C);
            EXPECT_EQ(records[r].body.size(), c.bodySizes[r]) << "record " << r;
        }
        EXPECT_EQ(u32At(records[0].body, 0), c.lengths.size());
        EXPECT_EQ(u32At(records[0].body, 4), c.lengths.size());

        // Walk the strings across the records the way a reader must.
        std::size_t rec = 0, at = 8;
        for (const auto& want : strings) {
            if (at == records[rec].body.size()) ++rec, at = 0;
            const auto* body = &records[rec].body;
            ASSERT_EQ(u16At(*body, at), want.size());
            ASSERT_EQ((*body)[at + 2], 1);
            at += 3;
            std::u16string got;
            while (got.size() < want.size()) {
                if (at == body->size()) {
                    body = &records[++rec].body;
                    ASSERT_EQ((*body)[0], 1) << "a continued string repeats its option byte";
                    at = 1;
                }
                got += static_cast<char16_t>(u16At(*body, at));
                at += 2;
            }
            EXPECT_EQ(got, want);
        }
    }
}

TEST(XlsRecords, SharedStringsCountUsesAndKeepEachTextOnce) {
    SharedStrings sst;
    EXPECT_EQ(sst.add(u"b"), 0u);
    EXPECT_EQ(sst.add(u"a"), 1u);
    EXPECT_EQ(sst.add(u"b"), 0u);
    EXPECT_EQ(sst.add(u"ab"), 2u);
    EXPECT_EQ(sst.add(u"B"), 3u);
    EXPECT_EQ(sst.totalUses(), 5u);
    EXPECT_EQ(sst.uniqueCount(), 4u);
    // A text longer than a cell holds is cut to its first 32767 characters.
    EXPECT_EQ(sst.add(std::u16string(40000, u'z')), 4u);
    EXPECT_EQ(sst.string(4).size(), kMaxCellText);
}

// Number formats, fonts and cell formats shared between columns.
TEST(XlsRecords, EqualColumnFormatsShareRecords) {
    XlsSheetSettings s;
    s.allowCaptions = false;
    s.columns = {column("N1", XlsColumnKind::Float, "0.000"), column("N2", XlsColumnKind::Float, "0.000"),
                 column("B", XlsColumnKind::String)};
    TxlsFieldFormat bold;
    bold.fieldName = "b";   // field names match ignoring case
    bold.font.style.bold = true;
    s.fieldFormats = {bold};
    WorkbookStream book("Kvarnis 0.1");
    SheetWriter sheet(book, s);
    sheet.begin();   // no captions
    EXPECT_EQ(sheet.columnCellFormat(0), 16);
    EXPECT_EQ(sheet.columnCellFormat(1), 16);
    EXPECT_EQ(sheet.columnCellFormat(2), 17);
    sheet.writeDataRow({"1,5", "2", "x"}, 0);
    sheet.finish();
    const auto records = recordsOf(book.finish());

    const auto formats = recordsWithId(records, 0x041E);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(hexOf(formats[0]->body), "32 00 05 00 01" + utf16Hex("0.000"));
    const auto fonts = recordsWithId(records, 0x0031);
    ASSERT_EQ(fonts.size(), 5u);   // four defaults and the bold one (index 5)
    EXPECT_EQ(u16At(fonts[4]->body, 6), 700u);
    const auto xfs = recordsWithId(records, 0x00E0);
    ASSERT_EQ(xfs.size(), 18u);
    EXPECT_EQ(u16At(xfs[16]->body, 2), 50u);   // number format 50
    EXPECT_EQ(u16At(xfs[17]->body, 0), 5u);    // font 5
    const auto numbers = recordsWithId(records, 0x0203);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(u16At(numbers[0]->body, 4), 16u);
}

// The fill, border and alignment fields of a user cell format.
TEST(XlsRecords, UserCellFormatFields) {
    CellFormats formats;
    TxlsFormat f;
    f.fill = {TxlsColor::clrYellow, TxlsPattern::ptSolid, TxlsColor::clrRed};
    f.borders.left = {TxlsBorderStyle::bstThin, TxlsColor::clrBlue};
    f.borders.bottom = {TxlsBorderStyle::bstDouble, TxlsColor::clrGreen};
    f.borders.diagUp = {TxlsBorderStyle::bstDashed, TxlsColor::clrRed};
    f.alignment = {TxlsHorizontalAlignment::halCenter, TxlsVerticalAlignment::valTop};
    f.wrap = true;
    f.rotation = 90;
    EXPECT_EQ(formats.resolve("General", nullptr, TxlsFont{}), 15);
    EXPECT_EQ(formats.resolve("", &f, TxlsFont{}), 16);
    EXPECT_EQ(formats.resolve("General", &f, TxlsFont{}), 16);
    Bytes out;
    appendCellFormats(out, formats);
    const auto xf = recordsOf(out).back().body;
    EXPECT_EQ(hexOf(xf), "01 00 00 00 01 00 0A 5A 00 70 "
                         // left thin, bottom double; left colour 12, right colour 8; diagonal up
                         "01 60 0C 84 "
                         // top colour 8, bottom colour 17, diagonal colour 10, dashed (3), solid
                         "88 88 62 04 "
                         // pattern colours: Background yellow (13), Foreground red (10)
                         "0D 05");
}

// An aggregate below the data rows: SUM over the column's data rows.
TEST(XlsRecords, AggregateFormulaSpansTheDataRows) {
    XlsSheetSettings s;
    s.header = {"Title", "Subtitle"};
    s.columns = {column("A", XlsColumnKind::String), column("B", XlsColumnKind::String),
                 column("C", XlsColumnKind::Integer, "0")};
    TxlsFieldFormat sum;
    sum.fieldName = "C";
    sum.aggregate = TxlsAggregate::aggSum;
    s.fieldFormats = {sum};
    const auto records = recordsOf(writeSheet(s, {{"a", "b", "1"}, {"a", "b", "2"}, {"a", "b", "3"}}));
    const auto formulas = recordsWithId(records, 0x0006);
    ASSERT_EQ(formulas.size(), 1u);
    // Row 6 (header 0-1, captions 2, data 3-5), column 2, cell format 16 ("0"),
    // zero result, calculate on load, tAreaR rows 3-5 column C, tFuncVarR SUM.
    EXPECT_EQ(hexOf(formulas[0]->body),
              "06 00 02 00 10 00 00 00 00 00 00 00 00 00 02 00 00 00 00 00 0D 00 "
              "25 03 00 05 00 02 C0 02 C0 42 01 04 00");
    // The formula widens the bounding box: rows 0..6, columns 0..2.
    EXPECT_EQ(hexOf(recordsWithId(records, 0x0200)[0]->body), "00 00 00 00 07 00 00 00 00 00 03 00 00 00");
}

TEST(XlsRecords, MergedRangesSkipInvalidItems) {
    struct Case {
        std::vector<TxlsMergedCells> ranges;
        std::string body;   // "" = no record
    };
    const std::vector<Case> cases = {
        {{{1, 1, 2, 3}, {0, 1, 2, 2}}, "01 00 00 00 01 00 00 00 02 00"},
        {{{0, 1, 1, 1}, {1, 1, 1, 0}}, ""},
        {{{2, 1, 2, 4}, {5, 2, 7, 3}}, "02 00 01 00 01 00 00 00 03 00 04 00 06 00 01 00 02 00"},
    };
    for (const auto& c : cases) {
        XlsSheetSettings s = oneTextColumn();
        s.mergedCells = c.ranges;
        const auto records = recordsOf(writeSheet(s, {}));
        const auto merged = recordsWithId(records, 0x00E5);
        if (c.body.empty()) {
            EXPECT_TRUE(merged.empty());
        } else {
            ASSERT_EQ(merged.size(), 1u);
            EXPECT_EQ(hexOf(merged[0]->body), c.body);
        }
    }
}

TEST(XlsRecords, HyperlinksWriteTitleCellAndLinkRecords) {
    XlsSheetSettings s = oneTextColumn();
    TxlsHyperlink url;
    url.row = 2;
    url.col = 3;
    url.title = "Site";
    url.target = "http://e.ru/";
    url.screenTip = "Tip";
    TxlsHyperlink file;
    file.row = 1;
    file.col = 5;
    file.style = TxlsHyperlinkStyle::hlsLocalFile;
    file.title = "F";
    file.target = "/no/such/file.txt";
    TxlsHyperlink invalid = url;
    invalid.target.clear();
    s.hyperlinks = {url, file, invalid};
    const auto records = recordsOf(writeSheet(s, {}));

    const auto links = recordsWithId(records, 0x01B8);
    ASSERT_EQ(links.size(), 2u);
    const auto& u = links[0]->body;
    EXPECT_EQ(u.size(), 60u + 2 * (4 + 12));
    EXPECT_EQ(hexOf({u.begin(), u.begin() + 8}), "01 00 01 00 02 00 02 00");
    EXPECT_EQ(hexOf({u.begin() + 8, u.begin() + 32}),
              "D0 C9 EA 79 F9 BA CE 11 8C 82 00 AA 00 4B A9 0B 02 00 00 00 17 00 00 00");
    EXPECT_EQ(u32At(u, 32), 5u);
    EXPECT_EQ(hexOf({u.begin() + 46, u.begin() + 62}), "E0 C9 EA 79 F9 BA CE 11 8C 82 00 AA 00 4B A9 0B");
    EXPECT_EQ(u32At(u, 62), 26u);
    EXPECT_EQ(u16At(u, u.size() - 2), 0u);

    const auto& f = links[1]->body;
    const std::size_t moniker = 8 + 16 + 8 + 4 + 2 * 2;
    EXPECT_EQ(hexOf({f.begin() + moniker, f.begin() + moniker + 16}),
              "03 03 00 00 00 00 00 00 C0 00 00 00 00 00 00 46");
    // up-level 0, empty 8-bit path (no such file), end server, version, 20 zeros
    EXPECT_EQ(hexOf({f.begin() + moniker + 16, f.begin() + moniker + 29}),
              "00 00 01 00 00 00 00 FF FF AD DE 00 00");
    const std::size_t ext = moniker + 29 + 18;
    EXPECT_EQ(u32At(f, ext), 2 * 17 + 6u);
    EXPECT_EQ(u32At(f, ext + 4), 2 * 17u);
    EXPECT_EQ(u16At(f, ext + 8), 3u);
    EXPECT_EQ(f.size(), ext + 10 + 2 * 17);

    const auto tips = recordsWithId(records, 0x0800);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(hexOf(tips[0]->body), "00 08 01 00 01 00 02 00 02 00 54 00 69 00 70 00 00 00");
    // The tooltip follows its link; the titles are string cells before WINDOW2.
    EXPECT_EQ(&records[static_cast<std::size_t>(links[0] - &records[0]) + 1], tips[0]);
    const auto labels = recordsWithId(records, 0x00FD);
    ASSERT_EQ(labels.size(), 3u);   // caption, two titles
    EXPECT_EQ(hexOf({labels[1]->body.begin(), labels[1]->body.begin() + 4}), "01 00 02 00");
    EXPECT_LT(labels[2]->offset, recordsWithId(records, 0x023E)[0]->offset);
}

TEST(XlsRecords, HeaderRowsPadWithEmptyRows) {
    XlsSheetSettings s = oneTextColumn();
    s.headerRows = 3;
    s.header = {"Report\tof\t\tday"};
    s.footer = {"End"};
    const auto records = recordsOf(writeSheet(s, {{"x"}}));
    std::vector<std::string> cells;
    for (const auto* r : recordsWithId(records, 0x00FD))
        cells.push_back(std::to_string(u16At(r->body, 0)) + ":" + std::to_string(u16At(r->body, 2)));
    EXPECT_EQ(cells, (std::vector<std::string>{"0:0", "0:1", "0:3", "3:0", "4:0", "5:0"}));
}

TEST(XlsRecords, PageTextsOutsideLatin1AreStoredWide) {
    XlsSheetSettings s = oneTextColumn();
    s.pageHeader = os::utf8ToAnsi("Стр. &P");
    s.pageFooter = "";
    const auto records = recordsOf(writeSheet(s, {}));
    EXPECT_EQ(hexOf(recordsWithId(records, 0x0014)[0]->body),
              "07 00 01 21 04 42 04 40 04 2E 00 20 00 26 00 50 00");
    EXPECT_TRUE(recordsWithId(records, 0x0015)[0]->body.empty());
}

// Automatic widths: each COLINFO gets 256 x the wider of the column's own
// width and its widest text (with one "I"), in widths of "0".
TEST(XlsRecords, AutomaticWidthsRewriteColumnInfo) {
    XlsSheetSettings s;
    s.autoCalcColWidth = true;
    s.columns = {column("Narrow", XlsColumnKind::String, "", 20), column("N", XlsColumnKind::Integer, "", 2)};
    const auto records = recordsOf(writeSheet(s, {{"ab", "12345678"}, {"", "1"}}));
    const auto info = recordsWithId(records, 0x007D);
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(u16At(info[0]->body, 4), 20u * 256);
    // "12345678I": 8 x 7 + 4 = 60 pixels, 9 widths of "0" rounded up.
    EXPECT_EQ(u16At(info[1]->body, 4), 9u * 256);
}

}  // namespace
}  // namespace kvarnis::exportxls
