// Preparation into pages with a fixed-width measure (2 mm a character, 5 mm a
// line at size 10): band order, growing rows, page breaks at exact positions,
// records taller than a page, the dataset's order and filter, [TOTALPAGES].

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dataset/memory_dataset.h"
#include "platform/report/layout/prepared_report.h"
#include "platform/report/layout/text_measure.h"
#include "platform/report/template/report_template.h"

namespace kvarnis::report {
namespace {

using dataset::TFieldValue;

ReportObject textObject(RectMm rect, std::string text, bool stretch = false) {
    ReportObject o;
    o.rect = rect;
    o.text = std::move(text);
    o.stretch = stretch;
    return o;
}

// A 100 x 100 mm page with 10 mm margins: page header 10, title 10, column
// header 5, data 5.5 (a 20 mm stretch cell of NAME beside a rectangle that
// reaches the band's bottom), footer 5, summary 5. The body ends at 85.
ReportTemplate smallTemplate() {
    ReportTemplate t;
    t.sourceFile = "small.frf";
    t.paperWidth = 100;
    t.paperHeight = 100;
    t.bands.push_back({BandKind::Summary, 5, {textObject({0, 0, 80, 5}, "Итого")}});
    t.bands.push_back({BandKind::PageFooter, 5, {textObject({0, 0, 80, 5}, "стр. [PAGE#] из [TOTALPAGES]")}});
    ReportObject frame;
    frame.kind = ObjectKind::Rectangle;
    frame.rect = {20, 0, 10, 5.5};
    t.bands.push_back({BandKind::MasterData, 5.5, {textObject({0, 0, 20, 5.5}, "[NAME]", true), frame}});
    t.bands.push_back({BandKind::ColumnHeader, 5, {textObject({0, 0, 80, 5}, "Имя")}});
    t.bands.push_back({BandKind::ReportTitle, 10, {textObject({0, 0, 80, 10}, "Заголовок")}});
    t.bands.push_back({BandKind::PageHeader, 10, {textObject({0, 0, 80, 10}, "[SUBDIVISION] [DATE]")}});
    return t;
}

void defineNames(dataset::TMemoryDataSet& data, const std::vector<std::string>& names) {
    data.FieldDefs().Add("ID", dataset::ftInteger);
    data.FieldDefs().Add("NAME", dataset::ftString, 250);
    data.FieldDefs().Add("CITY", dataset::ftString, 20);
    int id = 0;
    for (const std::string& n : names) {
        ++id;
        data.AddRow({TFieldValue(id), TFieldValue(n), TFieldValue(id % 2 ? "B" : "A")});
    }
}

// The item whose first line is `text` on the page, or nullptr.
const PreparedItem* itemWithLine(const PreparedPage& page, const std::string& text) {
    for (const PreparedItem& item : page.items)
        if (!item.lines.empty() && item.lines.front() == text) return &item;
    return nullptr;
}

std::vector<std::string> firstLinesOf(const PreparedReport& r, double x) {
    std::vector<std::string> out;
    for (const PreparedPage& p : r.pages)
        for (const PreparedItem& item : p.items)
            if (item.kind == ObjectKind::Text && item.rect.x == x && item.rect.width == 20)
                for (const std::string& l : item.lines) out.push_back(l);
    return out;
}

TEST(ReportLayout, BandsGrowAndBreakPagesAtExactPositions) {
    dataset::TMemoryDataSet data;
    // Name3 wraps into two lines of at most 9 characters (19 mm inside the cell).
    defineNames(data, {"Name1", "Name2", "Name3 AAAA BBBB", "Name4", "Name5", "Name6", "Name7", "Name8"});
    data.Open();
    FixedTextMeasure measure;
    const ReportTemplate t = smallTemplate();
    ReportPreparer preparer(t, data, {"Цех 5", "01.02.2024"}, &measure);
    preparer.prepareAll();
    const PreparedReport& r = preparer.result();
    ASSERT_TRUE(r.complete);
    ASSERT_EQ(r.pageCount(), 2);

    const PreparedPage& p1 = r.page(0);
    ASSERT_NE(itemWithLine(p1, "Цех 5 01.02.2024"), nullptr);
    EXPECT_DOUBLE_EQ(itemWithLine(p1, "Цех 5 01.02.2024")->rect.y, 10);
    EXPECT_DOUBLE_EQ(itemWithLine(p1, "Заголовок")->rect.y, 20);
    EXPECT_DOUBLE_EQ(itemWithLine(p1, "Имя")->rect.y, 30);
    EXPECT_DOUBLE_EQ(itemWithLine(p1, "Name1")->rect.y, 35);
    EXPECT_DOUBLE_EQ(itemWithLine(p1, "Name1")->rect.x, 10);
    const PreparedItem* grown = itemWithLine(p1, "Name3");
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->lines, (std::vector<std::string>{"Name3", "AAAA BBBB"}));
    EXPECT_DOUBLE_EQ(grown->rect.y, 46);
    EXPECT_DOUBLE_EQ(grown->rect.height, 10.5);
    // The rectangle beside it is drawn to the row's final height.
    const auto rectOfRow = std::find_if(p1.items.begin(), p1.items.end(), [](const PreparedItem& i) {
        return i.kind == ObjectKind::Rectangle && i.rect.y == 46;
    });
    ASSERT_NE(rectOfRow, p1.items.end());
    EXPECT_DOUBLE_EQ(rectOfRow->rect.height, 10.5);
    EXPECT_DOUBLE_EQ(itemWithLine(p1, "Name4")->rect.y, 56.5);
    EXPECT_DOUBLE_EQ(itemWithLine(p1, "Name8")->rect.y, 78.5);  // ends at 84 <= 85
    EXPECT_EQ(itemWithLine(p1, "Итого"), nullptr);
    const PreparedItem* footer1 = itemWithLine(p1, "стр. 1 из [TOTALPAGES]");
    ASSERT_NE(footer1, nullptr);
    EXPECT_DOUBLE_EQ(footer1->rect.y, 85);
    EXPECT_EQ(r.resolvedLine(*footer1, footer1->lines[0]), "стр. 1 из 2");

    // Page 2: header and column header again, no title; the summary, whose
    // 5 mm did not fit under Name8, opens it.
    const PreparedPage& p2 = r.page(1);
    EXPECT_EQ(itemWithLine(p2, "Заголовок"), nullptr);
    EXPECT_DOUBLE_EQ(itemWithLine(p2, "Цех 5 01.02.2024")->rect.y, 10);
    EXPECT_DOUBLE_EQ(itemWithLine(p2, "Имя")->rect.y, 20);
    EXPECT_DOUBLE_EQ(itemWithLine(p2, "Итого")->rect.y, 25);
    EXPECT_NE(itemWithLine(p2, "стр. 2 из [TOTALPAGES]"), nullptr);
}

TEST(ReportLayout, RecordTallerThanAPageIsSplitAcrossPagesWithNothingLost) {
    std::string tall;
    std::vector<std::string> words;
    for (int i = 10; i < 50; ++i) {
        words.push_back("w" + std::to_string(i));
        tall += (i > 10 ? " " : "") + words.back();
    }
    dataset::TMemoryDataSet data;
    defineNames(data, {"First", tall, "Last"});
    data.Open();
    FixedTextMeasure measure(3.0, 5.0);  // 3 mm a character: one word a line
    ReportPreparer preparer(smallTemplate(), data, {}, &measure);
    preparer.prepareAll();
    const PreparedReport& r = preparer.result();
    // "First" on page 1; the tall record does not fit under it, opens page 2
    // and takes 11 lines a page (25..85), its last 7 on page 5 above "Last".
    EXPECT_EQ(r.pageCount(), 5);
    std::vector<std::string> expected = {"First"};
    expected.insert(expected.end(), words.begin(), words.end());
    expected.push_back("Last");
    EXPECT_EQ(firstLinesOf(r, 10), expected);
    for (const PreparedPage& p : r.pages)
        for (const PreparedItem& item : p.items)
            if (item.kind == ObjectKind::Text && item.rect.width == 20 && !item.lines.empty()) {
                EXPECT_LE(item.textTop + item.lineHeight * static_cast<double>(item.lines.size()), 85.0 + 1e-6);
            }

    // A single line taller than any page can never fit: it is clipped, and
    // preparation still ends.
    dataset::TMemoryDataSet two;
    defineNames(two, {"A", "B"});
    two.Open();
    ReportTemplate huge = smallTemplate();
    huge.findBand(BandKind::MasterData)->objects[0].font.size = 300;
    ReportPreparer clipped(huge, two, {}, &measure);
    clipped.prepareAll();
    ASSERT_TRUE(clipped.result().complete);
    EXPECT_EQ(clipped.result().pageCount(), 3);  // A, B, the summary
    EXPECT_EQ(firstLinesOf(clipped.result(), 10), (std::vector<std::string>{"A", "B"}));
}

TEST(ReportLayout, DatasetOrderFilterAndExpressionsReachTheReportAndPositionIsKept) {
    dataset::TMemoryDataSet data;
    defineNames(data, {"e", "d", "c", "b", "a"});  // CITY: B A B A B
    data.Open();
    data.SetIndexFieldNames("CITY;NAME");
    data.SetOnFilterRecord([](dataset::TDataSet& ds, bool& accept) { accept = ds.FieldByName("NAME").AsString() != "c"; });
    data.SetFiltered(true);
    data.SetRecNo(2);
    const std::string before = data.FieldByName("NAME").AsString();
    ReportTemplate t = smallTemplate();
    t.findBand(BandKind::MasterData)->objects[0].text = "[NAME]:[ID * 10]";
    FixedTextMeasure measure(1.0, 5.0);
    ReportPreparer preparer(t, data, {}, &measure);
    preparer.prepareAll();
    EXPECT_EQ(firstLinesOf(preparer.result(), 10), (std::vector<std::string>{"b:40", "d:20", "a:50", "e:10"}));
    EXPECT_EQ(data.FieldByName("NAME").AsString(), before);
    EXPECT_FALSE(data.ControlsDisabled());
}

TEST(ReportLayout, PagesAreUsableBeforePreparationEndsAndTotalPagesResolvesAtTheEnd) {
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) names.push_back("N" + std::to_string(i));
    dataset::TMemoryDataSet data;
    defineNames(data, names);
    data.Open();
    FixedTextMeasure measure;
    ReportPreparer preparer(smallTemplate(), data, {}, &measure);
    ASSERT_TRUE(preparer.prepareNext(std::chrono::milliseconds(0)));
    while (preparer.result().pageCount() == 0 && preparer.prepareNext(std::chrono::milliseconds(0))) {
    }
    const PreparedReport& r = preparer.result();
    ASSERT_GE(r.pageCount(), 1);
    EXPECT_FALSE(r.complete);
    const PreparedItem* footer = itemWithLine(r.page(0), "стр. 1 из [TOTALPAGES]");
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(r.resolvedLine(*footer, footer->lines[0]), "стр. 1 из ?");
    preparer.prepareAll();
    EXPECT_FALSE(preparer.prepareNext(std::chrono::milliseconds(10)));
    // 9 records on page 1, 10 on each further page; the summary fits on the
    // last, which holds one record.
    EXPECT_EQ(r.pageCount(), 201);
    EXPECT_EQ(r.resolvedLine(*footer, footer->lines[0]), "стр. 1 из " + std::to_string(r.pageCount()));
    EXPECT_EQ(preparer.recordsDone(), 2000);
}

}  // namespace
}  // namespace kvarnis::report
