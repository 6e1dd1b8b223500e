/*
 * Tests the grouped header inside a shown QTableView, with a one-record memory dataset feeding it
 * through DataSetTableModel, so group texts, titles and field names arrive as the model's header
 * data. Each test builds its own HeaderFixture, so a moved section or a swapped model does not
 * carry over to the next. The checks cover which columns a band spans, the pixel heights, which
 * clicks name a field, and the text given to accessibility clients.
 */
#include "platform/widgets/grid/grouped_header_view.h"

#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "platform/widgets/grid/data_set_table_model.h"
#include "platform/widgets/grid/grid_test_support.h"

namespace kvarnis::widgets::grid {
namespace {

using dataset::TFieldValue;

// Five columns: one without a group, two under "Датчик", one more without a
// group, then one whose group is written on two lines.
constexpr ColumnDeclaration kColumns[] = {
    {.field = "КодВида", .width = 5, .title = "Код~вида"},
    {.field = "Тип1", .width = 20, .title = "Тип", .group = "Датчик (первичный прибор)"},
    {.field = "Завод№1", .width = 8, .title = "Завод. №", .group = "Датчик (первичный прибор)"},
    {.field = "УчетНомер", .width = 7, .title = "Учетный~номер"},
    {.field = "Pp", .width = 12, .title = "Pp~кПа", .group = "Рабочее значение~измеряемых величин"},
};

// The view takes ownership of the header, so the raw pointer is never deleted here. The view is
// declared after the model, source and table and is therefore destroyed before them.
struct HeaderFixture {
    HeaderFixture() {
        for (const ColumnDeclaration& column : kColumns)
            table.FieldDefs().Add(testing::ansi(column.field), dataset::ftString, 20);
        table.AddRow({TFieldValue("1"), TFieldValue("2"), TFieldValue("3"), TFieldValue("4"),
                      TFieldValue("5")});
        source.SetDataSet(&table);
        table.Open();
        model.setDataSource(&source);
        header = new GroupedHeaderView;
        view.setHorizontalHeader(header);
        view.setModel(&model);
        // Six lines is the figure behind the expected heights in the tests below.
        header->setTitleLines(6);
        view.resize(700, 300);
        view.show();
    }
    dataset::TMemoryDataSet table;
    dataset::TDataSource source;
    DataSetTableModel model{kColumns};
    QTableView view;
    GroupedHeaderView* header;
};

TEST(GroupedHeaderView, AGroupSpansTheConsecutiveColumnsThatCarryIt) {
    HeaderFixture f;
    // Indexed by the column asked about; columns 1 and 2 share a group, so both answer with the
    // same pair.
    const std::pair<int, int> expected[] = {{0, 0}, {1, 2}, {1, 2}, {3, 3}, {4, 4}};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(f.header->groupSpan(column), expected[column]) << "column " << column;
    EXPECT_EQ(f.header->groupText(1), "Датчик (первичный прибор)");
    EXPECT_EQ(f.header->groupText(4), "Рабочее значение\nизмеряемых величин");
    EXPECT_EQ(f.header->titleText(3), "Учетный\nномер");
    // Moving a column apart splits its group.
    f.header->moveSection(2, 4);
    // The visual order is now 0, 1, 3, 4, 2. Column 1 is followed by the ungrouped column 3, and
    // column 2 stands next to column 4, whose group differs.
    EXPECT_EQ(f.header->groupSpan(1), std::make_pair(1, 1));
    EXPECT_EQ(f.header->groupSpan(2), std::make_pair(2, 2));
}

TEST(GroupedHeaderView, IsTitleLinesTallWithABandForTheTallestGroup) {
    HeaderFixture f;
    const int line = f.header->fontMetrics().lineSpacing();
    // The 6 extra pixels are two text margins of 2 and 2 more.
    EXPECT_EQ(f.header->headerHeight(), 6 * line + 6);
    EXPECT_EQ(f.header->sizeHint().height(), f.header->headerHeight());
    EXPECT_EQ(f.header->height(), f.header->headerHeight());
    // The tallest group text has two lines, plus two margins of 2. That stays under both caps:
    // five lines, and half the header's height.
    EXPECT_EQ(f.header->groupBandHeight(), 2 * line + 4);
    EXPECT_FALSE(f.view.grab().isNull());

    static constexpr ColumnDeclaration kPlain[] = {{.field = "A", .title = "A"}};
    DataSetTableModel plain(kPlain);
    f.view.setModel(&plain);
    EXPECT_EQ(f.header->groupBandHeight(), 0);
}

TEST(GroupedHeaderView, ClickingATitleNamesItsFieldAndTheGroupBandNamesNone) {
    HeaderFixture f;
    QSignalSpy clicks(f.header, &GroupedHeaderView::titleClicked);
    // Clicks the middle of the section, away from the edges where a press could start a resize.
    auto clickAt = [&](int column, int y) {
        const int x = f.header->sectionViewportPosition(column) + f.header->sectionSize(column) / 2;
        QTest::mouseClick(f.header->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    };
    // The band takes at most half the header, so 3 pixels above the bottom is always in the title.
    const int bottom = f.header->height() - 3;
    clickAt(0, 3);       // an ungrouped column's title fills the header
    clickAt(2, bottom);  // a grouped column's title, under the band
    clickAt(2, 3);       // its group band
    // The third click falls in the band and emits nothing, which leaves two signals.
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks[0].at(0).toString(), "КодВида");
    EXPECT_EQ(clicks[1].at(0).toString(), "Завод№1");
}

TEST(GroupedHeaderView, EverySectionsTextIsItsAccessibleText) {
    HeaderFixture f;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&f.view);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->columnCount(), 5);
    auto headerName = [&](int column) {
        QAccessibleInterface* cell = table->tableInterface()->cellAt(0, column);
        // The lambda returns a QString, where an ASSERT macro cannot be used, so a missing cell or
        // header appears as a readable mismatch.
        if (!cell || !cell->tableCellInterface()) return QString("no cell");
        const auto headers = cell->tableCellInterface()->columnHeaderCells();
        return headers.isEmpty() ? QString("no header") : headers[0]->text(QAccessible::Name);
    };
    EXPECT_EQ(headerName(0), "Код\nвида");
    // A grouped column reads as its group text, a line break and then its own title.
    EXPECT_EQ(headerName(1), "Датчик (первичный прибор)\nТип");
    QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 4);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), "5");
}

}  // namespace
}  // namespace kvarnis::widgets::grid
