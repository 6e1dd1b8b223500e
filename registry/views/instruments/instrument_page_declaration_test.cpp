// The instrument page's declared data: grids, drop-downs served by the page's
// own objects, commands, dialogs.

#include "registry/views/instruments/instrument_page_declaration.h"

#include <gtest/gtest.h>

#include <string>

#include "registry/schema/schema.h"
#include "registry/views/instruments/indicator.h"
#include "registry/views/table_objects.h"

using namespace kvarnis;
using namespace kvarnis::views::instruments;
using widgets::grid::CellEditor;

// Ties the declared objects to the list of tables the instrument frame opens, so neither can
// change its order alone.
TEST(InstrumentPageDeclaration, TableObjectsAreTheFramesListInOrder) {
    const auto objects = instrumentTableObjects();
    const auto frame = views::instrumentFrameTables();
    // Has to stop the test on a mismatch, because the loop uses one index for both lists and would
    // read past the end of a shorter frame list.
    ASSERT_EQ(objects.size(), frame.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The index starts at 0 and the names at 1, so entry 5 has to be ABSTable6.
        EXPECT_EQ(objects[i].name, "ABSTable" + std::to_string(i + 1));
        EXPECT_EQ(objects[i].table, frame[i]);
    }
    // The header names the two grids' objects by text; this notices when an insertion at the front
    // shifts them.
    EXPECT_EQ(objects[0].name, kInstrumentObject);
    EXPECT_EQ(objects[1].name, kMarkiObject);
}

// Compares the columns with a second, handwritten list and then checks them against the schema and
// the page's table objects. A deliberate change of a column therefore has to be made here too.
TEST(InstrumentPageDeclaration, InstrumentGridColumnsAsDeclared) {
    const auto& grid = instrumentGrid();
    EXPECT_EQ(grid.objectName, "wwDBGrid1");
    EXPECT_EQ(grid.titleLines, 3);
    EXPECT_FALSE(grid.rowSelect);
    struct Col {
        const char* field;
        int width;
        const char* title;
        const char* lookupObject;  // "" = no drop-down
    };
    const Col expected[] = {
        {"Категория", 4, "Кате-~гория", "ABSTable3"},
        {"Вид", 3, "Вид", "ABSTable4"},
        {"Тип", 14, "Тип прибора", "ABSTable5"},
        {"Наименование", 18, "Наименование", "ABSTable6"},
        {"Заводской №", 9, "Заводской~№", ""},
        {"Место уст-ки", 37, "Место установки", "ABSTable7"},
        {"Класс точн-ти", 4, "Класс~точ-~ности", ""},
        {"Нижний предел", 7, "Нижний~предел", ""},
        {"Верхний предел", 8, "Верхний~предел", ""},
        {"Завод-изгот", 16, "Завод-изготовитель", "ABSTable9"},
        {"Дата изгот-ния", 12, "Дата~изготовления", ""},
        {"Дата уст-ки", 10, "Дата~установки", ""},
        {"Средний срок службы", 7, "Средний~срок~службы", "ABSTable8"},
        {"Дата замены прибора на новый", 10, "Дата~замены~ на новый", ""},
        {"Индикатор", 5, "Инди-~катор", ""},
        {"Состояние", 13, "Состояние", "ABSTable10"},
    };
    // Stops here when a column was added or removed, as the loop below indexes both lists.
    ASSERT_EQ(grid.columns.size(), std::size(expected));
    const auto objects = instrumentTableObjects();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& c = grid.columns[i];
        // Adds the field name to each failure inside this pass, which the index alone would not
        // tell.
        SCOPED_TRACE(expected[i].field);
        EXPECT_EQ(c.field, expected[i].field);
        EXPECT_EQ(c.width, expected[i].width);
        EXPECT_EQ(c.title, expected[i].title);
        EXPECT_TRUE(c.group.empty());
        // Catches a misspelled field even when the same misspelling was copied into the expected
        // list.
        EXPECT_NE(schema::findField("Instrument", c.field), nullptr);
        const std::string_view lookup = expected[i].lookupObject;
        // The check box column has no lookup object either, so the test excludes the drop-down
        // editor instead of demanding one particular editor.
        if (lookup.empty()) {
            EXPECT_NE(c.editor, CellEditor::DropDown);
            continue;
        }
        // The checks that follow read the drop-down settings, which mean something for this editor
        // alone.
        ASSERT_EQ(c.editor, CellEditor::DropDown);
        EXPECT_EQ(c.dropDown.lookupObject, lookup);
        // The list is the table that object opens, and its fields exist there.
        bool found = false;
        // Finds the object by name and compares its table. For `Завод-изгот` the lookup is
        // ABSTable9, which opens `Factory`, and the drop-down has to name `Factory` too. Without
        // the found flag, a lookup name absent from the list would pass with nothing compared.
        for (const auto& o : objects) {
            if (o.name == lookup) {
                found = true;
                EXPECT_EQ(o.table, c.dropDown.table);
            }
        }
        EXPECT_TRUE(found);
        EXPECT_NE(schema::findField(c.dropDown.table, c.dropDown.valueField), nullptr);
        for (const auto& lc : c.dropDown.columns)
            EXPECT_NE(schema::findField(c.dropDown.table, lc.field), nullptr) << lc.field;
        // Expects false for the category column and true for the other drop-downs.
        EXPECT_EQ(c.dropDown.searchOnBackspace, c.field != std::string_view("Категория"));
    }
    // The indicator box writes the spelling the totals count and reads the older one.
    const auto& box = grid.columns[14];
    // Entry 14 is `Индикатор`, the fifteenth column; a column inserted before it moves this index.
    EXPECT_EQ(box.editor, CellEditor::CheckBox);
    EXPECT_EQ(box.checkedValue, "Да");
    EXPECT_EQ(box.uncheckedValue, "Нет");
    // Guards the access to the first element below.
    ASSERT_EQ(box.otherCheckedValues.size(), 1u);
    EXPECT_EQ(box.otherCheckedValues[0], "Yes");
}

// The comparison is exact: `да` and `YES` differ from the stored spellings in letter case alone
// and still read as clear, so such instruments are counted.
TEST(InstrumentPageDeclaration, IndicatorValuesShownCheckedAreTheOnesNotCounted) {
    for (const char* checked : {"Да", "Yes"}) EXPECT_TRUE(indicatorChecked(checked)) << checked;
    for (const char* clear : {"Нет", "No", "", "да", "YES", "x"})
        EXPECT_FALSE(indicatorChecked(clear)) << clear;
}

// Covers the names grid, then both toolbars, then the dialog settings.
TEST(InstrumentPageDeclaration, MarkiGridCommandsAndDialogs) {
    const auto& grid = markiGrid();
    EXPECT_EQ(grid.objectName, "wwDBGrid10");
    EXPECT_EQ(grid.titleLines, 1);
    ASSERT_EQ(grid.columns.size(), 2u);
    EXPECT_EQ(grid.columns[0].field, "NameMarki");
    EXPECT_EQ(grid.columns[0].width, 32);
    EXPECT_EQ(grid.columns[0].title, "Наименование");
    EXPECT_EQ(grid.columns[1].field, "Всего");
    EXPECT_EQ(grid.columns[1].width, 5);
    EXPECT_EQ(grid.columns[1].title, "Всего");
    // The centring is not in the column declaration; it comes from the schema's field, so it is
    // checked there.
    EXPECT_EQ(schema::findField("Marki", "Всего")->alignment, schema::Alignment::Centre);

    const auto left = instrumentCommands();
    // Guards the three indexed reads that follow.
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].caption, "Удалить все");
    EXPECT_EQ(left[0].hint, "Удаление всех записей текущей таблицы");
    EXPECT_EQ(left[1].caption, "Фильтр");
    EXPECT_EQ(left[1].hint, "Фильтрация данных по любому полю");
    EXPECT_EQ(left[2].caption, "Поиск");
    EXPECT_EQ(left[2].hint, "Поиск данных по любому полю");
    const auto right = markiCommands();
    ASSERT_EQ(right.size(), 3u);
    EXPECT_EQ(right[2].caption, "Расчет данных СИ");
    EXPECT_EQ(right[2].hint, "Производится расчет количества приборов по наименованию ");
    EXPECT_EQ(kHelpContext, 70);

    EXPECT_EQ(instrumentFilter().caption, "Фильтрация");
    EXPECT_EQ(instrumentFilter().defaultField, "Наименование");
    EXPECT_EQ(instrumentSearch().caption, "Поиск");
    EXPECT_EQ(instrumentSearch().defaultField, "Наименование");
    // The declaration sets neither the match type nor the case flag, so these lines pin the
    // defaults of SearchSettings that the page relies on.
    EXPECT_EQ(instrumentSearch().match, widgets::dialogs::MatchType::FromStart);
    EXPECT_FALSE(instrumentSearch().caseSensitive);
    EXPECT_EQ(markiFilter().caption, "Фильтрация");
    EXPECT_EQ(markiFilter().defaultField, "NameMarki");
    EXPECT_EQ(markiSearch().defaultField, "NameMarki");
    EXPECT_EQ(markiSearch().match, widgets::dialogs::MatchType::FromStart);
    EXPECT_FALSE(markiSearch().caseSensitive);
}
