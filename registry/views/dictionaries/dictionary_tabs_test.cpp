/*
 * Holds the declared dictionaries page to expectations written out here, to the page's list of
 * tables and to the schema. The first test proves that the flat grid list is the tabs' grids laid
 * end to end, which lets later tests walk dictionaryGrids() alone and still reach every tab. Where
 * a later step indexes or dereferences a result, an ASSERT stops the test first; plain EXPECTs let
 * one run report several differences. Traces name the tab, table or field at fault.
 */
#include "registry/views/dictionaries/dictionary_tabs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "registry/schema/schema.h"
#include "registry/views/table_objects.h"

namespace kvarnis::views {
namespace {

using P = DictionaryPanel;
using schema::Page;

// Makes an owning copy, because the traces join names with + and string_view has no operator for
// that with a literal.
std::string str(std::string_view s) { return std::string(s); }

// One expected grid. Its place in TabCase::panels is the expected place in the tab's grid list, so
// order matters as much as the values.
struct PanelCase {
    P panel;
    std::string_view table;
    bool multi;
};

// Tabs fill four to six panels, so the list is a vector; that is why kTabCases is const and not
// constexpr.
struct TabCase {
    int number;
    std::string_view caption;
    std::vector<PanelCase> panels;
};

// The panel counts are 6, 5, 5, 6, 4 and 4, which add up to the page's 30 grids. Both left panels
// allow picking several rows on every tab; the one other grid that does is Factory in tab 2. A tab
// with fewer panels leaves out the last ones, never one in between.
const TabCase kTabCases[] = {
    {1,
     "Приборы учета тепловой энергии, топливо-энергетических ресурсов",
     {{P::UpperLeft, "VidIzmeren", true},
      {P::UpperMiddle, "MestoUstanov", false},
      {P::UpperRight, "Marki", false},
      {P::LowerLeft, "Parametr", true},
      {P::LowerMiddle, "Truba", false},
      {P::LowerRight, "Potrbeotel", false}}},
    {2,
     "Оснащение основного оборудования автоматическими регуляторами",
     {{P::UpperLeft, "ARU", true},
      {P::UpperMiddle, "TipRegul", false},
      {P::UpperRight, "RegParametr", false},
      {P::LowerLeft, "OsnOborudov", true},
      {P::LowerMiddle, "Factory", true}}},
    {3,
     "Оснащение котлоагрегатов запально -защитными устройствами ЗЗУ (ЗУ)",
     {{P::UpperLeft, "NameKotloagregat", true},
      {P::UpperMiddle, "TipZZU", false},
      {P::UpperRight, "TipZU", false},
      {P::LowerLeft, "TipArmaturi", true},
      {P::LowerMiddle, "TipFakela", false}}},
    {4,
     "Оснащение основного оборудования техническими защитами",
     {{P::UpperLeft, "NameTexZashiti", true},
      {P::UpperMiddle, "TipTexZashit", false},
      {P::UpperRight, "LogikaZashit", false},
      {P::LowerLeft, "Deapazon", true},
      {P::LowerMiddle, "UstavkaZashit", false},
      {P::LowerRight, "UstavkaSegnal", false}}},
    {5,
     "Список персонала цеха ТАИ и АСУ ТП",
     {{P::UpperLeft, "Dolgnost", true},
      {P::UpperMiddle, "TipObrazov", false},
      {P::UpperRight, "OperRemont", false},
      {P::LowerLeft, "ObslujOborudov", true}}},
    {6,
     "Автоматизированные системы управления технологическими процессами",
     {{P::UpperLeft, "NameASUTP", true},
      {P::UpperMiddle, "RazrabotASUTP", false},
      {P::UpperRight, "KontrolASUTP", false},
      {P::LowerLeft, "TipVerhUrovny", true}}},
};

// Walks the expected tabs in order and compares both the tab's own grids and their places in the
// flat list.
TEST(DictionaryTabsTest, SixTabsWithTheirCaptionsAndPanels) {
    // Must hold before the loop, which uses each case's number as an index into the tabs.
    ASSERT_EQ(dictionaryTabs().size(), std::size(kTabCases));
    // Number of grids in the tabs already passed. Tab 2 starts with 6, so its first grid, ARU,
    // must be element 6 of dictionaryGrids(). Addresses are compared, so an equal copy of a grid
    // would fail.
    std::size_t before = 0;
    for (const TabCase& c : kTabCases) {
        SCOPED_TRACE(c.number);
        const DictionaryTabDeclaration& tab =
            dictionaryTabs()[static_cast<std::size_t>(c.number - 1)];
        EXPECT_EQ(tab.number, c.number);
        EXPECT_EQ(tab.caption, c.caption);
        EXPECT_FALSE(tab.tabName.empty());
        // Stops on a differing count, since the loop below indexes both lists with the same i.
        ASSERT_EQ(tab.grids.size(), c.panels.size());
        for (std::size_t i = 0; i < c.panels.size(); ++i) {
            SCOPED_TRACE(str(c.panels[i].table));
            EXPECT_EQ(tab.grids[i].panel, c.panels[i].panel);
            EXPECT_EQ(tab.grids[i].table, c.panels[i].table);
            EXPECT_EQ(tab.grids[i].grid.multiSelect, c.panels[i].multi);
            // The page's grid list is the tabs' grids one after the other.
            EXPECT_EQ(&tab.grids[i], &dictionaryGrids()[before + i]);
        }
        before += tab.grids.size();
    }
    // Catches extra grids at the end of the flat list that belong to no tab.
    EXPECT_EQ(before, dictionaryGrids().size());
}

// Thirty grids, no object name twice and each name numbered from 1 to 30 together mean that every
// table object is shown exactly once.
TEST(DictionaryTabsTest, EachOfTheThirtyTableObjectsHasOneGridOnItsTable) {
    const auto tables = dictionaryFrameTables();
    ASSERT_EQ(tables.size(), 30u);
    ASSERT_EQ(dictionaryGrids().size(), 30u);
    std::set<std::string_view> objects;
    for (const DictionaryGridDeclaration& g : dictionaryGrids()) {
        SCOPED_TRACE(str(g.tableObject));
        // insert() reports false in second when the name is already in the set.
        EXPECT_TRUE(objects.insert(g.tableObject).second) << "shown twice";
        const int n = dictionaryObjectNumber(g.tableObject);
        // 0 stands for an unknown name; n - 1 would then turn into a huge index after the cast, so
        // the test has to stop here.
        ASSERT_GE(n, 1);
        EXPECT_EQ(g.table, tables[static_cast<std::size_t>(n - 1)]);
        // Compares addresses: the lookup must return the element of the page's own list, not
        // another grid with the same name.
        EXPECT_EQ(dictionaryGridOf(g.tableObject), &g);
    }
    EXPECT_EQ(objects.size(), 30u);
    EXPECT_EQ(dictionaryGridOf("ABSTable31"), nullptr);
}

// Ties the grids to the schema by name, so a field renamed on one side only fails here with the
// table and column in the trace.
TEST(DictionaryTabsTest, EveryColumnIsAShownFieldOfItsTableOnTheDictionariesPage) {
    for (const DictionaryGridDeclaration& g : dictionaryGrids()) {
        SCOPED_TRACE(str(g.table));
        const schema::Table* table = schema::findTable(g.table);
        ASSERT_NE(table, nullptr);
        ASSERT_FALSE(g.grid.columns.empty());
        for (const auto& column : g.grid.columns) {
            SCOPED_TRACE(str(column.field));
            const schema::Field* field = schema::findField(*table, column.field);
            // The field is dereferenced next, so a name that the schema lacks ends the test at
            // this point.
            ASSERT_NE(field, nullptr);
            // Exposed and hidden are asked separately, and a grid column has to pass both: exposed
            // on the page and not hidden there.
            EXPECT_TRUE(field->isExposedOn(Page::Dictionaries));
            EXPECT_FALSE(field->isHiddenIn(Page::Dictionaries));
            EXPECT_GT(column.width, 0);
            EXPECT_FALSE(column.title.empty());
            EXPECT_EQ(column.editor, widgets::grid::CellEditor::Text);
        }
    }
}

// Names count on across tab borders: tab 1 takes 21 to 26, tab 2 starts at 27, and the last of the
// 30 grids is 50. Inserting a grid therefore shifts the expected names of all grids after it.
TEST(DictionaryTabsTest, GridsAndNavigatorsAreNamedInPanelOrder) {
    int n = 21;
    for (const DictionaryGridDeclaration& g : dictionaryGrids()) {
        SCOPED_TRACE(n);
        EXPECT_EQ(g.grid.objectName, "wwDBGrid" + std::to_string(n));
        EXPECT_EQ(g.navigator, "wwDBNavigator" + std::to_string(n));
        EXPECT_EQ(g.grid.titleLines, 1);
        EXPECT_TRUE(g.grid.editable);
        EXPECT_TRUE(g.grid.ellipsis);
        EXPECT_FALSE(g.grid.rowSelect);
        ++n;
    }
    // The two grids whose names the title-click handlers carry.
    EXPECT_EQ(dictionaryGridOf("ABSTable2")->grid.objectName, "wwDBGrid23");  // Marki
    // Object numbers do not follow grid numbers: ABSTable3 sits in the middle panel, before
    // ABSTable2 in the right one.
    EXPECT_EQ(dictionaryGridOf("ABSTable3")->grid.objectName, "wwDBGrid22");  // MestoUstanov
}

// Two tables are exceptions to renumbering and are named here; a new table without a sequence
// field needs its own branch, or it is expected to renumber.
TEST(DictionaryTabsTest, TitleClicksRenumberTheSequenceFieldOfTheSchema) {
    for (const DictionaryGridDeclaration& g : dictionaryGrids()) {
        SCOPED_TRACE(str(g.table));
        const schema::Table* table = schema::findTable(g.table);
        ASSERT_NE(table, nullptr);
        if (g.table == "VidIzmeren") {
            EXPECT_EQ(g.titleClick, TitleClick::Ignored);
        } else if (g.table == "Factory") {
            // No sequence field to renumber; its one column is indexed, so it orders.
            EXPECT_EQ(g.titleClick, TitleClick::OrderOnly);
            EXPECT_TRUE(table->sequenceField.empty());
            // With exactly one column, checking columns[0] below covers everything that can be
            // clicked in this grid.
            ASSERT_EQ(g.grid.columns.size(), 1u);
            bool indexed = false;
            // An index counts only when its whole fields value equals the column's field name; one
            // such index is enough.
            for (const auto& index : table->indexes)
                indexed = indexed || index.fields == g.grid.columns[0].field;
            EXPECT_TRUE(indexed);
        } else {
            EXPECT_EQ(g.titleClick, TitleClick::Renumber);
        }
        // Branches on the declared action, not on the table, so the rule that a sequence field
        // goes with Renumber alone is checked for all grids.
        if (g.titleClick == TitleClick::Renumber) {
            EXPECT_FALSE(g.sequenceField.empty());
            EXPECT_EQ(g.sequenceField, table->sequenceField);
            // The sequence field is also the first column shown. For ABSTable3 that is Number, the
            // column titled "№ п.п.".
            EXPECT_EQ(g.grid.columns[0].field, g.sequenceField);
        } else {
            EXPECT_TRUE(g.sequenceField.empty());
        }
    }
}

// The column index counts from 0, so 1 is usually the value column that follows the number.
struct ColumnCase {
    std::string_view object;
    std::size_t column;
    std::string_view field;
    int width;
    std::string_view title;
};

// Columns whose texts are easy to get wrong: the program's own spellings.
constexpr ColumnCase kColumnCases[] = {
    {"ABSTable1", 0, "N", 4, "Код"},
    {"ABSTable1", 1, "VidIzmeren", 45, "Вид измерения"},
    {"ABSTable3", 0, "Number", 5, "№ п.п."},
    {"ABSTable2", 1, "NameMarki", 42, "Марки приборов"},
    {"ABSTable5", 1, "НаименованиеТрубопровода", 40, "НаименованиеТрубопровода"},
    {"ABSTable10", 1, "ОсновноеОборудование", 44, "ОсновноеОборудование"},
    {"ABSTable30", 0, "Завод - изготовитель", 45, "Завод - изготовитель"},
    {"ABSTable13", 0, "НомерПП", 3, "Номер~п.п."},
    {"ABSTable14", 1, "ТипАрматуры", 44, "Тип аппаратуры"},
    {"ABSTable17", 1, "ТипАрматурыТехЗащиты", 40, "Тип аппатуры технологической защиты"},
    {"ABSTable24", 1, "ОперативныйРемонтный", 43, "Оперативный\\Ремонтный"},
    {"ABSTable28", 1, "КонтроллерыАСУТП", 43, "Контроллер (ы) среднего уровня АСУ ТП"},
    {"ABSTable29", 1, "ТипВерхнегоУровня", 44, "Тип ПО верхнего уровня"},
};

// Titles are compared character for character, so a "~" inside one has to match too, and the
// doubled backslash in the cases stands for a single one.
TEST(DictionaryTabsTest, ColumnsCarryTheirWidthsAndTitles) {
    for (const ColumnCase& c : kColumnCases) {
        SCOPED_TRACE(str(c.object) + " " + str(c.field));
        const DictionaryGridDeclaration* g = dictionaryGridOf(c.object);
        ASSERT_NE(g, nullptr);
        // Checked before the column is taken, because an index past the end would be undefined
        // behaviour.
        ASSERT_LT(c.column, g->grid.columns.size());
        const auto& column = g->grid.columns[c.column];
        EXPECT_EQ(column.field, c.field);
        EXPECT_EQ(column.width, c.width);
        EXPECT_EQ(column.title, c.title);
    }
}

TEST(DictionaryTabsTest, ObjectNumbersAreReadOnlyFromTheFramesNames) {
    // The cases around the limits show how strict the reading is: 0 and 31 lie just outside the
    // range, "ABSTable01" is refused for its leading zero, and a missing number, trailing text or
    // another prefix also gives 0.
    const std::pair<std::string_view, int> cases[] = {
        {"ABSTable1", 1},  {"ABSTable30", 30}, {"ABSTable31", 0}, {"ABSTable0", 0},
        {"ABSTable01", 0}, {"ABSTable", 0},    {"ABSTable2x", 0}, {"Table2", 0},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(dictionaryObjectNumber(name), number) << name;
}

// Repeats the values as literals, so a changed default in the header has to be changed here as
// well. With them, a button held for one second repeats at 500, 600 and so on up to 1000 ms.
TEST(DictionaryTabsTest, PageSettings) {
    EXPECT_EQ(kDictionariesHelpContext, 50);
    EXPECT_EQ(kDictionaryNavigator.pageSize, 10);
    EXPECT_EQ(kDictionaryNavigator.repeatDelay, 500);
    EXPECT_EQ(kDictionaryNavigator.repeatInterval, 100);
}

}  // namespace
}  // namespace kvarnis::views
