// The field rows and the pending selection against the three-sheet book:
// auto-fill, the ANSI map texts, binding a template's map, the skip counts,
// and how picked cells merge, split and replace.

#include <gtest/gtest.h>

#include "import/wizard/spreadsheet/field_mapping.h"
#include "import/wizard/spreadsheet/pending_selection.h"
#include "import/wizard/spreadsheet/test_workbook.h"
#include "import/xls/xls_error.h"
#include "platform/os/code_page.h"

namespace kvarnis::import::wizard {
namespace {

std::string ansi(const std::string& utf8) { return os::utf8ToAnsi(utf8); }

class FieldMappingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file.setFileName(testing::threeSheetBook());
        file.open();
        mapping.setFields({ansi("Номер"), "F2", "F3"});
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < mapping.size(); ++i) out.push_back(mapping.row(i).text());
        return out;
    }

    TxlsFile file;
    FieldMapping mapping;
};

TEST_F(FieldMappingTest, AutoFillTakesTheUsedColumnsOrRowsOfTheActiveSheet) {
    struct Case {
        FillAxis axis;
        int sheet;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        // Sheet2 uses columns B and D: the third field gets nothing.
        {FillAxis::Columns, 1, {"[Sheet2]B1-B3;", "[Sheet2]D1-D2;", ""}},
        // Its rows 1 and 2 run from B to D, row 3 holds B only.
        {FillAxis::Rows, 1, {"[Sheet2]B1-D1;", "[Sheet2]B2-D2;", "[Sheet2]B3;"}},
        {FillAxis::Columns, 2, {"[Лист3]A1;", "", ""}},
    };
    mapping.bind(&file);
    for (const Case& c : cases) {
        mapping.setRanges(2, {});
        mapping.autoFill(c.axis, c.sheet);
        EXPECT_EQ(texts(), c.texts);
    }
    // The map speaks the engine's code page: names and texts.
    const auto map = mapping.map();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[0].first, ansi("Номер"));
    EXPECT_EQ(map[0].second, ansi("[Лист3]A1;"));
}

TEST_F(FieldMappingTest, TemplateMapIsPreparedWhenTheWorkbookIsBoundAndKeptWhenItCannotBe) {
    mapping.setMap({{ansi("номер"), "C-COLFINISH;"}, {"F2", ansi("[Нет такого]A1;")}, {"Unknown", "A1;"}});
    // Unbound, an open column counts nothing yet.
    EXPECT_EQ(texts(), (std::vector<std::string>{"C-COLFINISH;", "[НЕТ ТАКОГО]A1;", ""}));
    EXPECT_EQ(mapping.row(0).cellCount(), 0);

    mapping.bind(&file);
    EXPECT_EQ(texts(), (std::vector<std::string>{"C1-C4;", "[НЕТ ТАКОГО]A1;", ""}));
    EXPECT_EQ(mapping.row(0).cellCount(), 4);
    EXPECT_TRUE(mapping.hasMappedCell());

    // Skipping every row of the column leaves nothing mapped; the skip counts
    // reach rows made before and after.
    mapping.setSkipCounts(0, 4);
    EXPECT_FALSE(mapping.hasMappedCell());
    mapping.setSkipCounts(2, 1);
    EXPECT_EQ(mapping.row(0).cellCount(), 3);

    // A text the language refuses changes nothing.
    EXPECT_THROW(mapping.setMap({{"F2", "A1-B2;"}}), ExlsFileError);
    EXPECT_EQ(mapping.row(0).text(), "C1-C4;");
}

TEST_F(FieldMappingTest, PickedCellsMergeSplitAndReplaceTheSelectedRanges) {
    mapping.bind(&file);
    PendingSelection pending;
    pending.begin(mapping.list(), 0, "Sheet1");
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
    };
    const Step steps[] = {
        {"Ctrl C2", [&] { pending.toggleCell(2, 3); }, "[Sheet1]C2;"},
        {"Ctrl C3 joins", [&] { pending.toggleCell(3, 3); }, "[Sheet1]C2-C3;"},
        {"Shift C3..C6 does not take C3 twice", [&] { pending.addRun(3, 3, 6, 3); }, "[Sheet1]C2-C6;"},
        {"Ctrl C4 again splits", [&] { pending.toggleCell(4, 3); }, "[SHEET1]C2-C3;[SHEET1]C5-C6;"},
        {"Shift along a row, leftward", [&] { pending.addRun(1, 5, 1, 2); }, "[SHEET1]C2-C3;[SHEET1]C5-C6;[Sheet1]E1-B1;"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(pending.row().text(), s.text) << s.what;
    }
    EXPECT_TRUE(pending.contains(0, 1, 3));
    EXPECT_FALSE(pending.contains(1, 1, 3));

    // An empty column or row cannot be taken; the selection stays as it was.
    EXPECT_THROW(pending.addColumn(2), ExlsFileError);
    EXPECT_THROW(pending.addRun(8, 1, 8, 3), ExlsFileError);
    EXPECT_EQ(pending.row().text(), steps[4].text);

    mapping.setMap({{"F2", "A1;B1;C1;"}});
    mapping.applySelection(1, {0, 2}, pending.row());
    EXPECT_EQ(mapping.row(1).text(), std::string("B1;") + steps[4].text);
}

}  // namespace
}  // namespace kvarnis::import::wizard
