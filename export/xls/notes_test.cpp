// Cell notes: the drawing group in the globals, the sheet's drawing pieces,
// OBJ, TXO with its CONTINUE records and NOTE, as bytes and as other
// programs' readers see them.

#include <gtest/gtest.h>

#include <sstream>

#include "export/xls/cell_formats.h"
#include "export/xls/note_records.h"
#include "export/xls/xls_test_support.h"
#include "platform/os/code_page.h"

namespace kvarnis::exportxls {
namespace {

using namespace testing;
using B = std::vector<std::uint8_t>;

TxlsNote note(int row, int col, std::vector<std::string> lines) {
    TxlsNote n;
    n.row = row;
    n.col = col;
    n.lines = std::move(lines);
    return n;
}

std::vector<Record> sheetWithNotes(const std::vector<TxlsNote>& notes, const std::string& file = "",
                                   const TxlsFormat& dataFormat = {}) {
    XlsSheetSettings s;
    s.columns = {column("Name", XlsColumnKind::String)};
    s.notes = notes;
    s.dataFormat = dataFormat;
    return recordsOf(writeSheet(s, {{"Ann"}, {"Bob"}}, file));
}

// The records from the sheet's first MSODRAWING to its EOF.
std::vector<Record> drawingLayer(const std::vector<Record>& all) {
    std::vector<Record> out;
    bool in = false;
    for (const auto& r : all) {
        in = in || r.id == 0x00EC;
        if (in) out.push_back(r);
    }
    return out;
}

std::vector<std::uint16_t> idsOf(const std::vector<Record>& records) {
    std::vector<std::uint16_t> ids;
    for (const auto& r : records) ids.push_back(r.id);
    return ids;
}

TEST(XlsNotes, OneNoteGoldenRecords) {
    const auto all = sheetWithNotes({note(1, 1, {"Hello"})});

    // The drawing group sits right before the shared strings.
    const auto groups = recordsWithId(all, 0x00EB);
    ASSERT_EQ(groups.size(), 1u);
    const B group = {
        0x0F, 0x00, 0x00, 0xF0, 0x52, 0x00, 0x00, 0x00,   // drawing-group container, 82
        0x00, 0x00, 0x06, 0xF0, 0x18, 0x00, 0x00, 0x00,   // drawing group record, 24
        0x02, 0x04, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,   // largest shape id 1026, 2 id clusters
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,   // 2 shapes, 1 drawing
        0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,   // cluster: drawing 1, 2 ids
        0x33, 0x00, 0x0B, 0xF0, 0x12, 0x00, 0x00, 0x00,   // property table, 3 properties
        0xBF, 0x00, 0x08, 0x00, 0x08, 0x00, 0x81, 0x01, 0x09, 0x00, 0x00, 0x08,
        0xC0, 0x01, 0x40, 0x00, 0x00, 0x08,
        0x40, 0x00, 0x1E, 0xF1, 0x10, 0x00, 0x00, 0x00,   // split-menu colours, 4
        0x0D, 0x00, 0x00, 0x08, 0x0C, 0x00, 0x00, 0x08, 0x17, 0x00, 0x00, 0x08, 0xF7, 0x00, 0x00, 0x10,
    };
    EXPECT_EQ(groups[0]->body, group);
    const std::size_t at = static_cast<std::size_t>(groups[0] - all.data());
    ASSERT_LT(at + 1, all.size());
    EXPECT_EQ(all[at + 1].id, 0x00FC);

    const auto layer = drawingLayer(all);
    ASSERT_EQ(idsOf(layer), (std::vector<std::uint16_t>{0x00EC, 0x005D, 0x00EC, 0x01B6, 0x003C, 0x003C, 0x001C,
                                                        0x000A}));
    B shape = {
        0x0F, 0x00, 0x02, 0xF0, 0xC8, 0x00, 0x00, 0x00,   // drawing container, 200
        0x10, 0x00, 0x08, 0xF0, 0x08, 0x00, 0x00, 0x00,   // drawing 1: 2 shapes, last id 1025
        0x02, 0x00, 0x00, 0x00, 0x01, 0x04, 0x00, 0x00,
        0x0F, 0x00, 0x03, 0xF0, 0xB0, 0x00, 0x00, 0x00,   // group container, 176
        0x0F, 0x00, 0x04, 0xF0, 0x28, 0x00, 0x00, 0x00,   // patriarch shape container, 40
        0x01, 0x00, 0x09, 0xF0, 0x10, 0x00, 0x00, 0x00,   // group rectangle
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x02, 0x00, 0x0A, 0xF0, 0x08, 0x00, 0x00, 0x00,   // shape 1024, group and patriarch
        0x00, 0x04, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
        0x0F, 0x00, 0x04, 0xF0, 0x78, 0x00, 0x00, 0x00,   // the note's shape container, 120
        0xA2, 0x0C, 0x0A, 0xF0, 0x08, 0x00, 0x00, 0x00,   // text box (202), shape 1025
        0x01, 0x04, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00,
        0x93, 0x00, 0x0B, 0xF0, 0x36, 0x00, 0x00, 0x00,   // 9 properties
        0x80, 0x00, 0x01, 0x00, 0x00, 0x00,   // text id 1
        0xBF, 0x00, 0x08, 0x00, 0x08, 0x00,
        0x81, 0x01, 0xFF, 0xFF, 0xE1, 0x00,   // fill: light yellow
        0xBF, 0x01, 0x10, 0x00, 0x10, 0x00,
        0xC0, 0x01, 0x00, 0x00, 0x00, 0x00,
        0xFF, 0x01, 0x08, 0x00, 0x08, 0x00,
        0x01, 0x02, 0x00, 0x00, 0x00, 0x00,
        0x3F, 0x02, 0x03, 0x00, 0x03, 0x00,
        0xBF, 0x03, 0x02, 0x00, 0x02, 0x00,
        0x00, 0x00, 0x10, 0xF0, 0x12, 0x00, 0x00, 0x00,   // anchor: column 1 row 0 to column 3 row 5
        0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x11, 0xF0, 0x00, 0x00, 0x00, 0x00,   // client data
    };
    EXPECT_EQ(layer[0].body, shape);
    EXPECT_EQ(layer[1].body, (B{0x15, 0x00, 0x12, 0x00, 0x19, 0x00, 0x01, 0x00, 0x11, 0x00, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(layer[2].body, (B{0x00, 0x00, 0x0D, 0xF0, 0x00, 0x00, 0x00, 0x00}));
    // General alignment is left (1), bottom is 3; 5 characters, runs 16.
    EXPECT_EQ(layer[3].body, (B{0x32, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0x05, 0x00, 0x10, 0x00, 0, 0, 0, 0}));
    EXPECT_EQ(layer[4].body, (B{0x01, 'H', 0, 'e', 0, 'l', 0, 'l', 0, 'o', 0}));
    EXPECT_EQ(layer[5].body, (B{0, 0, 0, 0, 0, 0, 0, 0, 0x05, 0x00, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(layer[6].body, (B{0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00}));   // no author
}

TEST(XlsNotes, NoNotesNoDrawingRecords) {
    const auto all = sheetWithNotes({});
    for (std::uint16_t id : {0x00EB, 0x00EC, 0x005D, 0x01B6, 0x001C}) EXPECT_TRUE(recordsWithId(all, id).empty()) << id;
}

// Invalid notes are skipped in the sheet but still counted by the drawing group.
TEST(XlsNotes, InvalidNotesAreSkipped) {
    const std::vector<TxlsNote> invalid = {note(0, 1, {"x"}), note(1, 0, {"x"}), note(1, 256, {"x"}),
                                           note(1, 1, {}), note(1, 1, {" ", "\t"})};
    for (const auto& n : invalid) {
        EXPECT_FALSE(n.valid());
        const auto all = sheetWithNotes({n});
        EXPECT_TRUE(recordsWithId(all, 0x00EC).empty());
        EXPECT_TRUE(recordsWithId(all, 0x001C).empty());
        ASSERT_EQ(recordsWithId(all, 0x00EB).size(), 1u);
    }
    const auto all = sheetWithNotes(invalid);
    EXPECT_EQ(u32At(recordsWithId(all, 0x00EB)[0]->body, 16), 1025u + 5);   // largest shape id
    EXPECT_TRUE(note(1, 255, {"x"}).valid());
}

TEST(XlsNotes, TextJoinsLinesWithLineFeeds) {
    const struct {
        std::vector<std::string> lines;
        std::string text;
    } cases[] = {
        {{"one", "two", "three"}, "one\ntwo\nthree"},
        {{"  padded  "}, "padded"},
        {{"", "a", ""}, "a"},
        {{"a\r\nb"}, "a\nb"},
        {{"a", "", "b"}, "a\n\nb"},
    };
    for (const auto& c : cases) EXPECT_EQ(note(1, 1, c.lines).text(), c.text);

    const auto layer = drawingLayer(sheetWithNotes({note(2, 2, {"one", "two", "three"})}));
    const std::u16string text = u"one\ntwo\nthree";
    B want{0x01};
    for (char16_t ch : text) {
        want.push_back(static_cast<std::uint8_t>(ch));
        want.push_back(0);
    }
    EXPECT_EQ(layer[4].body, want);
    EXPECT_EQ(u16At(layer[3].body, 10), text.size());
    EXPECT_EQ(u16At(layer[5].body, 8), text.size());   // the closing run
}

TEST(XlsNotes, AnchorAndCell) {
    const struct {
        int row, col;
        unsigned col1, row1, col2, row2;
    } cases[] = {
        {1, 1, 1, 0, 3, 5},
        {2, 1, 1, 0, 3, 5},
        {3, 2, 2, 1, 4, 6},
        {100, 255, 255, 98, 257, 103},
    };
    for (const auto& c : cases) {
        const auto layer = drawingLayer(sheetWithNotes({note(c.row, c.col, {"x"})}));
        const auto& shape = layer[0].body;
        const std::size_t anchor = shape.size() - 8 - 18;   // before the client data
        EXPECT_EQ(u16At(shape, anchor + 2), c.col1) << c.row << "," << c.col;
        EXPECT_EQ(u16At(shape, anchor + 6), c.row1);
        EXPECT_EQ(u16At(shape, anchor + 10), c.col2);
        EXPECT_EQ(u16At(shape, anchor + 14), c.row2);
        const auto& n = layer[6].body;
        EXPECT_EQ(u16At(n, 0), static_cast<unsigned>(c.row - 1));
        EXPECT_EQ(u16At(n, 2), static_cast<unsigned>(c.col - 1));
    }
}

// Two valid notes around an invalid one: ids by position among the valid
// ones, container lengths covering every piece.
TEST(XlsNotes, SeveralNotes) {
    const auto all = sheetWithNotes({note(1, 1, {"a"}), note(0, 0, {"skipped"}), note(4, 2, {"bc"})});
    const auto layer = drawingLayer(all);
    ASSERT_EQ(idsOf(layer), (std::vector<std::uint16_t>{0x00EC, 0x005D, 0x00EC, 0x01B6, 0x003C, 0x003C,
                                                        0x00EC, 0x005D, 0x00EC, 0x01B6, 0x003C, 0x003C,
                                                        0x001C, 0x001C, 0x000A}));
    std::size_t drawingBytes = 0;
    for (const auto& r : layer)
        if (r.id == 0x00EC) drawingBytes += r.body.size();
    const auto& head = layer[0].body;
    EXPECT_EQ(u32At(head, 4), drawingBytes - 8);        // drawing container
    EXPECT_EQ(u32At(head, 28), drawingBytes - 32);      // group container
    // The second note's shape container: its piece and its text box.
    const auto& second = layer[6].body;
    EXPECT_EQ(u16At(second, 2), 0xF004u);
    EXPECT_EQ(u32At(second, 4), second.size() - 8 + layer[8].body.size());
    EXPECT_EQ(u32At(second, 16), 1026u);                 // shape id
    EXPECT_EQ(u32At(second, 32 + 2), 2u);                // text id (first property)
    EXPECT_EQ(u16At(layer[7].body, 6), 2u);              // object id
    EXPECT_EQ(u16At(layer[12].body, 6), 1u);
    EXPECT_EQ(u16At(layer[13].body, 0), 3u);
    EXPECT_EQ(u16At(layer[13].body, 2), 1u);
    EXPECT_EQ(u16At(layer[13].body, 6), 2u);
    EXPECT_EQ(u32At(recordsWithId(all, 0x00EB)[0]->body, 16), 1025u + 3);
}

TEST(XlsNotes, TextAlignmentAndRotation) {
    using H = TxlsHorizontalAlignment;
    using V = TxlsVerticalAlignment;
    using O = TxlsTextOrientation;
    const struct {
        H h;
        V v;
        O o;
        unsigned flags, rotation;
    } cases[] = {
        {H::halGeneral, V::valTop, O::xrtNoRotation, (1 << 1) | (1 << 4), 0},
        {H::halLeft, V::valCenter, O::xlrTopToBottom, (1 << 1) | (2 << 4), 1},
        {H::halCenter, V::valBottom, O::xlrCounterClockWise, (2 << 1) | (3 << 4), 2},
        {H::halRight, V::valJustify, O::xlrClockWise, (3 << 1) | (4 << 4), 3},
        {H::halFill, V::valTop, O::xrtNoRotation, (4 << 1) | (1 << 4), 0},
    };
    for (const auto& c : cases) {
        TxlsNoteFormat f;
        f.alignment = {c.h, c.v};
        f.orientation = c.o;
        Bytes out;
        appendNoteText(out, u"x", f, 0);
        const auto records = recordsOf(out);
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(u16At(records[0].body, 0), c.flags);
        EXPECT_EQ(u16At(records[0].body, 2), c.rotation);
    }
}

// A text longer than one record goes on in further CONTINUEs, each with its
// option byte.
TEST(XlsNotes, LongTextSplitsIntoContinues) {
    const std::u16string text(10000, u'z');
    Bytes out;
    appendNoteText(out, text, {}, 7);
    const auto records = recordsOf(out);
    ASSERT_EQ(idsOf(records), (std::vector<std::uint16_t>{0x01B6, 0x003C, 0x003C, 0x003C, 0x003C}));
    std::size_t chars = 0;
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(records[i].body[0], 1u);
        EXPECT_LE(records[i].body.size(), kMaxRecordBody);
        chars += (records[i].body.size() - 1) / 2;
    }
    EXPECT_EQ(chars, text.size());
    EXPECT_EQ(u16At(records[0].body, 10), 10000u);
    EXPECT_EQ(u16At(records[4].body, 2), 7u);
}

TEST(XlsNotes, FontJoinsTheFontList) {
    TxlsNote n = note(1, 1, {"x"});
    n.format.font.name = "Tahoma";
    n.format.font.size = 8;
    n.format.font.style.bold = true;
    const auto all = sheetWithNotes({n});
    const auto fonts = recordsWithId(all, 0x0031);
    // Four defaults, the captions' bold Arial, the note's font last.
    ASSERT_EQ(fonts.size(), 6u);
    EXPECT_EQ(u16At(fonts[5]->body, 0), 160u);
    EXPECT_EQ(u16At(fonts[5]->body, 6), 700u);
    const auto layer = drawingLayer(all);
    EXPECT_EQ(u16At(layer[5].body, 2), kFirstUserFont + 1);
    EXPECT_EQ(u16At(layer[5].body, 10), 0u);

    // The data font itself is font 0.
    TxlsFormat data;
    data.font = n.format.font;
    EXPECT_EQ(u16At(drawingLayer(sheetWithNotes({n}, "", data))[5].body, 2), 0u);
}

TEST(XlsNotes, FillProperties) {
    const auto valueOf = [](const std::vector<ArtProperty>& p, unsigned id) -> std::optional<std::uint32_t> {
        for (const auto& [i, v] : p)
            if (i == id) return v;
        return std::nullopt;
    };
    TxlsNoteFormat solid;
    solid.backgroundColor = 0x00336699;
    solid.foregroundColor = 0x00112233;
    auto p = noteShapeProperties(solid, 0);
    EXPECT_EQ(valueOf(p, 0x0181), 0x00336699u);
    EXPECT_FALSE(valueOf(p, 0x0180));
    EXPECT_FALSE(valueOf(p, 0x0182));
    solid.backgroundColor = 0xFF000018;   // a system colour
    EXPECT_EQ(valueOf(noteShapeProperties(solid, 0), 0x0181), 0x10000018u);

    const struct {
        TxlsNoteGradient g;
        std::uint32_t type;
        std::optional<std::uint32_t> angle, focusLeft;
    } cases[] = {
        {TxlsNoteGradient::ngrHorizontal, 7, 0u, std::nullopt},
        {TxlsNoteGradient::ngrVertical, 7, 0xFFA60000u, std::nullopt},
        {TxlsNoteGradient::ngrDiagonalUp, 7, 0xFF790000u, std::nullopt},
        {TxlsNoteGradient::ngrDiagonalDown, 7, 0xFFD30000u, std::nullopt},
        {TxlsNoteGradient::ngrFromCorner, 5, std::nullopt, 0u},
        {TxlsNoteGradient::ngrFromCenter, 5, std::nullopt, 0x8000u},
    };
    for (const auto& c : cases) {
        TxlsNoteFormat f = solid;
        f.backgroundColor = 0x00336699;
        f.fillType = TxlsNoteFillType::nftGradient;
        f.gradient = c.g;
        p = noteShapeProperties(f, 3);
        EXPECT_EQ(valueOf(p, 0x0080), 4u);
        EXPECT_EQ(valueOf(p, 0x0180), c.type);
        EXPECT_EQ(valueOf(p, 0x0181), 0x00112233u);   // from the foreground
        EXPECT_EQ(valueOf(p, 0x0183), 0x00336699u);   // to the background
        EXPECT_EQ(valueOf(p, 0x018B), c.angle);
        EXPECT_EQ(valueOf(p, 0x018D), c.focusLeft);
        for (std::size_t i = 1; i < p.size(); ++i) EXPECT_LT(p[i - 1].first, p[i].first);
    }

    TxlsNoteFormat clear;
    for (const auto& [percent, opacity] : {std::pair{50, 65537u - 656 * 50}, std::pair{1, 64881u}}) {
        clear.transparency = percent;
        EXPECT_EQ(valueOf(noteShapeProperties(clear, 0), 0x0182), opacity);
    }
}

TEST(XlsNotes, AuthorInTheNoteRecord) {
    TxlsNote n = note(1, 1, {"x"});
    n.author = "Ann";
    EXPECT_EQ(drawingLayer(sheetWithNotes({n}))[6].body,
              (B{0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x03, 0x00, 0x01, 'A', 0, 'n', 0, 'n', 0, 0x00}));
    n.author = std::string(60, 'a');
    EXPECT_EQ(u16At(drawingLayer(sheetWithNotes({n}))[6].body, 8), 54u);
}

TEST(XlsNotes, XlrdReadsTheNotes) {
    const std::string file = tempFolder() + "/notes_xlrd.xls";
    TxlsNote second = note(3, 2, {os::utf8ToAnsi("Первая"), "second"});
    second.author = os::utf8ToAnsi("Кира");
    sheetWithNotes({note(1, 1, {"Hello"}), second}, file);
    int status = 0;
    const std::string out = runReader("xlrd", file, status);
    if (status == 77) GTEST_SKIP() << "xlrd is not installed";
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("note\t0\t0\tHello\t\n"), std::string::npos) << out;
    EXPECT_NE(out.find("note\t2\t1\tПервая|second\tКира\n"), std::string::npos) << out;
    EXPECT_NE(out.find("cell\t2\t0\t1\tBob\tGeneral\n"), std::string::npos) << out;
}

TEST(XlsNotes, LibreOfficeShowsTheAnnotations) {
    const std::string file = tempFolder() + "/notes_lo.xls";
    sheetWithNotes({note(1, 1, {"Hello"}), note(3, 2, {os::utf8ToAnsi("Первая"), "second"})}, file);
    int status = 0;
    const std::string out = runReader("notes", file, status);
    if (status == 77) GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "note\tA1\tHello\nnote\tB3\tПервая|second\n");
}

}  // namespace
}  // namespace kvarnis::exportxls
