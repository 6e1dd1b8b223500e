// What the preview shows for each kind of cell, dates in the import's own
// formats rather than the user's.

#include <gtest/gtest.h>

#include "import/wizard/spreadsheet/preview_text.h"
#include "import/wizard/spreadsheet/test_workbook.h"
#include "platform/os/code_page.h"

namespace kvarnis::import::wizard {
namespace {

using import::testing::Bytes;
using import::testing::numberResult;
using import::testing::str8;

TEST(PreviewTextTest, EachKindOfCell) {
    testing::useTestRegionalSettings();
    testing::StreamBuilder g;
    g.format(164, "dd.mm.yyyy").xf(0).xf(164).sst(1, str8("text"));
    testing::StreamBuilder s;
    s.labelSst(0, 0, 0);
    s.boolErr(1, 0, 1, false);
    s.boolErr(2, 0, 0x2A, true);
    s.number(3, 0, 1.5);
    s.number(4, 0, 39448, 1);
    s.number(5, 0, 39448.5, 1);
    s.number(6, 0, 0.75, 1);
    s.number(7, 0, 0, 1);
    // =1+2 stored with the result 10: the preview shows what it computes.
    s.formula(8, 0, numberResult(10), {0x1E, 1, 0, 0x1E, 2, 0, 0x03});
    // No tokens: the stored result.
    s.formula(9, 0, numberResult(10), {});
    TxlsFile file(testing::writeFile("kinds.xls", testing::workbookStream(g, {{u"S", s}})));
    file.open();

    TQImportFormats formats;
    formats.ShortDateFormat = "yyyy/mm/dd";
    formats.DateSeparator = '-';
    formats.ShortTimeFormat = os::utf8ToAnsi("hh:nn 'ч'");
    PreviewText preview(&file);
    preview.setFormats(formats);

    const char* expected[] = {"text",       "true",          "#N/A",      "1,5", "2008-01-01",
                              "2008-01-01 12:00 ч", "18:00 ч", "00:00 ч", "3",   "10"};
    const TxlsWorkSheet& sheet = file.sheet(0);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(preview.text(*sheet.cell(r, 0)), expected[r]) << "row " << r;
}

}  // namespace
}  // namespace kvarnis::import::wizard
