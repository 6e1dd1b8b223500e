/*
 * Checks the tab declarations in two ways. The first tests compare them with literal values kept
 * here, so an intended change to a tab has to be made in both places. The later ones walk
 * registerTabs and compare each column with the schema and the table-object declarations, going
 * from the tab's table name to the schema table, from the column's field name to the schema field,
 * and from a drop-down's lookupObject to its table object. Inside the loops SCOPED_TRACE names the
 * tab or field, since one test covers many.
 */
#include "registry/views/register_tabs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "registry/schema/schema.h"
#include "registry/views/table_objects.h"

namespace kvarnis::views {
namespace {

using schema::Page;
using widgets::dialogs::MatchType;
using widgets::grid::CellEditor;
using widgets::grid::ColumnDeclaration;

// Gives an owning string, so that names held as views can be joined with + into trace and filter
// texts.
std::string str(std::string_view s) { return std::string(s); }

// The expected values of one tab, written out independently of kTabs; grid is the grid's object
// name and columns only the number of its columns.
struct TabCase {
    int number;
    std::string_view tabName, caption, tableObject, table, grid;
    int titleLines;
    std::size_t columns;
    std::string_view importButton, deleteAllButton, filterButton, searchButton;
    int importWizard;
};

// The two numbers after the grid name are title lines and columns. Tab 2 has 17 columns against
// tab 1's 16: it gains the inner diameter and the instrument range and drops the measuring limit.
constexpr TabCase kTabCases[] = {
    {1, "tabDates", "Пиборы учета тепловой энергии (технический учет)", "ABSTable2", "UCHET",
     "wwDBGrid1", 8, 16, "XPButton1", "XPButton2", "XPButton17", "XPButton18", 1},
    {2, "tabFonts", "Пиборы учета тепловой энергии (коммерческий учет)", "ABSTable3", "UCHET1",
     "wwDBGrid2", 8, 17, "XPButton3", "XPButton4", "XPButton19", "XPButton20", 2},
    {3, "tabNotes", "Приборы учета топливо - энергетических ресурсов", "ABSTable4", "UCHET2",
     "wwDBGrid3", 8, 16, "XPButton5", "XPButton6", "XPButton21", "XPButton22", 3},
    {4, "tabSearch", "Оснащение основного оборудования автоматическими регуляторами", "ABSTable5",
     "UCHET3", "wwDBGrid4", 8, 12, "XPButton7", "XPButton8", "XPButton23", "XPButton24", 4},
    {5, "tabPrint", "Оснащение котлоагрегатов запально -защитными устройствами ЗЗУ (ЗУ)",
     "ABSTable7", "ZZU", "wwDBGrid5", 6, 17, "XPButton9", "XPButton10", "XPButton25", "XPButton26",
     6},
    {6, "tabHighlighting", "Оснащение основного оборудования техническими защитами", "ABSTable6",
     "UCHET4", "wwDBGrid6", 8, 17, "XPButton11", "XPButton12", "XPButton27", "XPButton28", 5},
    {7, "tabTemplates", "Список персонала цеха ТАИ и АСУ ТП", "ABSTable8", "Personal", "wwDBGrid7",
     4, 13, "XPButton13", "XPButton14", "XPButton29", "XPButton30", 7},
    {8, "tabAutoComplete", "Автоматизированные системы управления технологическими процессами",
     "ABSTable9", "ASUTP", "wwDBGrid8", 6, 14, "XPButton15", "XPButton16", "XPButton31",
     "XPButton32", 8},
};

TEST(RegisterTabsTest, TabsCarryTheirNamesGridsButtonsAndWizards) {
    // The loop visits only the cases listed here, so this size check is what notices a tab added
    // without a case.
    ASSERT_EQ(registerTabs().size(), std::size(kTabCases));
    for (const TabCase& c : kTabCases) {
        SCOPED_TRACE(c.number);
        const RegisterTabDeclaration* tab = registerTab(c.number);
        ASSERT_NE(tab, nullptr);
        // Compares addresses, not contents: registerTab must return the table's own entry, and tab
        // n must stand at index n - 1.
        EXPECT_EQ(tab, &registerTabs()[static_cast<std::size_t>(c.number - 1)]);
        EXPECT_EQ(tab->number, c.number);
        EXPECT_EQ(tab->tabName, c.tabName);
        EXPECT_EQ(tab->caption, c.caption);
        EXPECT_EQ(tab->tableObject, c.tableObject);
        EXPECT_EQ(tab->table, c.table);
        EXPECT_EQ(tab->grid.objectName, c.grid);
        EXPECT_EQ(tab->grid.titleLines, c.titleLines);
        EXPECT_EQ(tab->grid.columns.size(), c.columns);
        // No entry in kTabs sets editable, so this pins the default of GridDeclaration.
        EXPECT_TRUE(tab->grid.editable);
        EXPECT_EQ(tab->grid.rowSelect, c.number == 1);
        EXPECT_EQ(tab->importButton, c.importButton);
        EXPECT_EQ(tab->deleteAllButton, c.deleteAllButton);
        EXPECT_EQ(tab->filterButton, c.filterButton);
        EXPECT_EQ(tab->searchButton, c.searchButton);
        EXPECT_EQ(tab->importWizard, c.importWizard);
    }
    // The numbers just outside either end of the range must give nullptr and not a neighbouring
    // tab.
    EXPECT_EQ(registerTab(0), nullptr);
    EXPECT_EQ(registerTab(9), nullptr);
}

TEST(RegisterTabsTest, EachTabShowsItsRegisterThroughItsOwnRegisterObject) {
    for (const RegisterTabDeclaration& tab : registerTabs()) {
        SCOPED_TRACE(tab.number);
        // The schema assigns registers to tab numbers on its own, so this catches two tabs being
        // swapped. Tab 5, for example, must give ZZU here and reach the same table through
        // ABSTable7.
        const schema::Table* table = schema::registerOnTab(tab.number);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->name, tab.table);
        const TableObjectDeclaration* object = findTableObject(tab.tableObject);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->table, tab.table);
        // A table object also declares which page's fields it exposes; one meant for drop-downs or
        // the export dialog would fail here even if it opened the right table.
        EXPECT_EQ(object->exposes, Page::Register);
    }
}

TEST(RegisterTabsTest, OnlyTheFirstTabsButtonsCarryHints) {
    const RegisterTabDeclaration& first = *registerTab(1);
    EXPECT_EQ(first.importHint, "Импорт данных с помощью мастера из файлов MS Excel");
    EXPECT_EQ(first.deleteAllHint, "Удаление всех записей текущей таблицы");
    EXPECT_EQ(first.filterHint, "Фильтрация данных по любому полю");
    EXPECT_EQ(first.searchHint, "Поиск данных по любому полю");
    // Skips tab 1 by position, which relies on the table being in tab order.
    for (const RegisterTabDeclaration& tab : registerTabs().subspan(1)) {
        SCOPED_TRACE(tab.number);
        EXPECT_TRUE(tab.importHint.empty() && tab.deleteAllHint.empty() && tab.filterHint.empty() &&
                    tab.searchHint.empty());
    }
}

// The match type and the three flags describe the search dialog; of the filter dialog only the
// caption and the field are checked.
struct DialogCase {
    int tab;
    std::string_view filterCaption, filterField;
    std::string_view searchCaption, searchField;
    MatchType match;
    bool caseSensitive, keepText, caseOptionBelow;
};

// Tab 1 alone departs from the matching rules. For the others kTabs sets neither the match type
// nor the flags, so FromStart and the three false values here pin the defaults of SearchSettings.
constexpr DialogCase kDialogCases[] = {
    {1, "Фильтрация", "ГдеИзмеряется", "Поиск", "ИзмерПараметр", MatchType::AnyPart, true, true,
     true},
    {2, "Фильтр", "Трубопровод", "Поиск", "Трубопровод", MatchType::FromStart, false, false, false},
    {3, "Фильтр", "ГдеИзмеряется", "Locate Field Value", "ГдеИзмеряется", MatchType::FromStart,
     false, false, false},
    {4, "Фильтр", "ОсновноеОборудование", "Поиск", "ОсновноеОборудование", MatchType::FromStart,
     false, false, false},
    {5, "Фильтр", "НаименованиеКотлоагрегата", "Поиск", "НаименованиеКотлоагрегата",
     MatchType::FromStart, false, false, false},
    {6, "Фильтр", "ОсновноеОборудование", "Поиск", "ОсновноеОборудование", MatchType::FromStart,
     false, false, false},
    {7, "Фильтр", "Фамилия", "Поиск", "Фамилия", MatchType::FromStart, false, false, false},
    {8, "Фильтр", "Наименование", "Поиск", "Наименование", MatchType::FromStart, false, false,
     false},
};

TEST(RegisterTabsTest, FilterAndSearchDialogsOpenOnAnExposedFieldOfTheRegister) {
    for (const DialogCase& c : kDialogCases) {
        SCOPED_TRACE(c.tab);
        const RegisterTabDeclaration& tab = *registerTab(c.tab);
        EXPECT_EQ(tab.filter.caption, c.filterCaption);
        EXPECT_EQ(tab.filter.defaultField, c.filterField);
        EXPECT_EQ(tab.search.caption, c.searchCaption);
        EXPECT_EQ(tab.search.defaultField, c.searchField);
        EXPECT_EQ(tab.search.match, c.match);
        EXPECT_EQ(tab.search.caseSensitive, c.caseSensitive);
        EXPECT_EQ(tab.search.keepText, c.keepText);
        EXPECT_EQ(tab.search.caseOptionBelow, c.caseOptionBelow);
        // A dialog that opened on a field missing from the table, or not exposed on the register
        // page, would start on something the grid does not show.
        for (std::string_view field : {tab.filter.defaultField, tab.search.defaultField}) {
            const schema::Field* f = schema::findField(tab.table, field);
            ASSERT_NE(f, nullptr) << field;
            EXPECT_TRUE(f->isExposedOn(Page::Register)) << field;
        }
    }
}

// The columns show every field the register page exposes, each once, and
// nothing else; a field's declared label is its column's title.
TEST(RegisterTabsTest, ColumnsAreTheRegistersExposedFieldsEachOnce) {
    for (const RegisterTabDeclaration& tab : registerTabs()) {
        SCOPED_TRACE(tab.number);
        const schema::Table& table = *schema::findTable(tab.table);
        // Collects the fields met so far on this tab; it starts empty for each tab, since
        // different registers share field names such as "Тип1".
        std::set<std::string_view> shown;
        for (const ColumnDeclaration& column : tab.grid.columns) {
            const schema::Field* field = schema::findField(table, column.field);
            ASSERT_NE(field, nullptr) << column.field;
            EXPECT_TRUE(field->isExposedOn(Page::Register)) << column.field;
            // insert reports false in second when the field is already there, which is how a
            // repeated column shows up.
            EXPECT_TRUE(shown.insert(field->name).second) << "twice: " << column.field;
            EXPECT_GT(column.width, 0) << column.field;
            EXPECT_FALSE(column.title.empty()) << column.field;
            const std::string_view label = field->labelOn(Page::Register);
            // A field without a label of its own leaves the wording to the column, which then only
            // has to be non-empty.
            if (!label.empty()) {
                EXPECT_EQ(column.title, label) << column.field;
            }
        }
        // Completes the proof: the columns were found to be exposed and distinct, so an equal
        // count means that no exposed field is left out.
        EXPECT_EQ(shown.size(), schema::exposedFields(table, Page::Register).size());
    }
}

// The meter and equipment registers arrange their columns for the page; the
// other three keep the stored field order.
TEST(RegisterTabsTest, ZzuPersonalAndAsutpColumnsFollowTheStoredOrder) {
    for (int number : {5, 7, 8}) {
        SCOPED_TRACE(number);
        const RegisterTabDeclaration& tab = *registerTab(number);
        const schema::Table& table = *schema::findTable(tab.table);
        // Starts below the first position, so that a column on field 0 passes the strict
        // comparison.
        int previous = -1;
        for (const ColumnDeclaration& column : tab.grid.columns) {
            const int position = schema::fieldPosition(table, column.field);
            // Positions must rise but need not be adjacent, because a stored field that the page
            // does not expose leaves a gap.
            EXPECT_GT(position, previous) << column.field;
            previous = position;
        }
    }
}

TEST(RegisterTabsTest, AGroupHeaderSpansOneRunOfConsecutiveColumns) {
    for (const RegisterTabDeclaration& tab : registerTabs()) {
        SCOPED_TRACE(tab.number);
        // Holds the groups whose run is over. On tab 1 the four primary columns are followed by
        // five secondary ones; at the first of these the primary group goes in here, and a later
        // primary column would fail.
        std::set<std::string_view> ended;
        std::string_view current;
        for (const ColumnDeclaration& column : tab.grid.columns) {
            if (column.group == current) continue;
            // The empty group is not recorded, so columns without a header may stand in several
            // places.
            if (!current.empty()) ended.insert(current);
            EXPECT_EQ(ended.count(column.group), 0u) << "reappears: " << column.group;
            current = column.group;
        }
    }
}

// Spin boxes sit exactly on the fields the schema gives a spin editor, and
// drop-downs exactly on the fields a dictionary feeds, copying the feed's
// field and filtering as the feed does.
TEST(RegisterTabsTest, EditorsAgreeWithTheSchemasEditorsAndFeeds) {
    std::size_t dropDowns = 0;
    for (const RegisterTabDeclaration& tab : registerTabs()) {
        for (const ColumnDeclaration& column : tab.grid.columns) {
            SCOPED_TRACE(str(tab.table) + "." + str(column.field));
            const schema::Field& field = *schema::findField(tab.table, column.field);
            // Comparing the two conditions tests both directions: a spin column on a field without
            // a spin editor fails, and so does a spin field shown with another editor.
            EXPECT_EQ(column.editor == CellEditor::Spin, field.editor == schema::Editor::Spin);
            const schema::Feed* feed = schema::feedOf(tab.table, column.field);
            EXPECT_EQ(column.editor == CellEditor::DropDown, feed != nullptr);
            // A column without a feed has been checked in full by now, and the lines below read
            // through the pointer.
            if (feed == nullptr) continue;
            ++dropDowns;
            EXPECT_EQ(column.dropDown.table, feed->sourceTable);
            EXPECT_EQ(column.dropDown.valueField, feed->sourceField);
            // Builds the text that the column must carry, to the letter and with single spaces: a
            // feed on Namber with the value 1 gives "Namber = 1". An unfiltered feed requires an
            // empty filter.
            const std::string filter = feed->filtered() ? str(feed->filterField) + " = " +
                                                              std::to_string(feed->filterValue)
                                                        : "";
            EXPECT_EQ(column.dropDown.filter, filter);
        }
    }
    // Counts from the schema's side, to find feeds that the walk over the columns could not meet.
    std::size_t registerFeeds = 0;
    for (const schema::Feed& feed : schema::allFeeds()) {
        const schema::Table* target = schema::findTable(feed.targetTable);
        // The condition adds 1 or 0; the null test comes first, so a feed whose target table is
        // not found counts as 0.
        registerFeeds += target != nullptr && target->role == schema::TableRole::Register;
    }
    // Each drop-down counted above has a feed, so a difference here points to a register field
    // that is fed but has no drop-down column.
    EXPECT_EQ(dropDowns, registerFeeds);
}

// Each drop-down is served by a main-window object of its own on its
// dictionary, and that object declares every field the list copies, shows or
// filters on. Together they use every object behind the registers.
TEST(RegisterTabsTest, EachDropDownHasItsOwnObjectDeclaringTheFieldsItNeeds) {
    // Declared outside both loops, so that an object shared between two tabs is caught as well as
    // one shared within a tab.
    std::set<std::string_view> used;
    for (const RegisterTabDeclaration& tab : registerTabs()) {
        for (const ColumnDeclaration& column : tab.grid.columns) {
            if (column.editor != CellEditor::DropDown) continue;
            SCOPED_TRACE(str(tab.table) + "." + str(column.field));
            const auto& list = column.dropDown;
            const TableObjectDeclaration* object = findTableObject(list.lookupObject);
            ASSERT_NE(object, nullptr) << list.lookupObject;
            EXPECT_EQ(object->table, list.table);
            // The export dialog's page is accepted because the second instrument type on tab 3 is
            // served by ABSTable19, which that dialog uses too.
            EXPECT_TRUE(object->exposes == Page::RegisterDropDowns ||
                        object->exposes == Page::ExportDialog);
            EXPECT_TRUE(used.insert(object->name).second) << "shared: " << object->name;

            const schema::Table* table = schema::findTable(list.table);
            ASSERT_NE(table, nullptr);
            // ASSERT_NE returns only from this lambda: a missing field is reported and not
            // dereferenced, while the test goes on to the remaining fields. The lambda must
            // therefore return nothing.
            auto expectDeclared = [&](std::string_view name) {
                const schema::Field* f = schema::findField(*table, name);
                ASSERT_NE(f, nullptr) << name;
                EXPECT_TRUE(f->isExposedOn(object->exposes)) << name;
            };
            expectDeclared(list.valueField);
            EXPECT_FALSE(list.columns.empty());
            for (const auto& shown : list.columns) {
                expectDeclared(shown.field);
                EXPECT_GT(shown.width, 0) << shown.field;
                EXPECT_FALSE(shown.title.empty()) << shown.field;
            }
            if (!list.filter.empty()) {
                // The field name is the part before the first space, so "Namber = 1" gives
                // "Namber". A filter written without that space would be looked up whole and
                // reported as missing.
                expectDeclared(list.filter.substr(0, list.filter.find(' ')));
            }
        }
    }
    // Gathers the main window's objects that do not expose a register page, which are the ones
    // expected to serve drop-downs.
    std::set<std::string_view> behindRegisters;
    for (const TableObjectDeclaration& declaration : mainWindowTableObjects())
        if (declaration.exposes != Page::Register) behindRegisters.insert(declaration.name);
    // Equality of the sets works both ways: an object that no column uses fails, and so does a
    // used object that the main window does not declare.
    EXPECT_EQ(used, behindRegisters);
}

// Texts whose spelling belongs to the program and must not be tidied.
TEST(RegisterTabsTest, TitlesKeepTheProgramsOwnSpelling) {
    struct Case {
        int tab;
        std::string_view field, title, group, listTitle;
    };
    // Titles are compared with their tildes, even a trailing one as in the last case. An empty
    // listTitle means that the drop-down's title is not checked.
    const Case cases[] = {
        {1, "Тип2", "Тип", "Датчик (вторчичный прибор)", "Тип прибора"},
        {2, "ВнутрДиаметрТруб", "Внутрнний~диаметр~трубо-~провода", "", ""},
        {4, "ТипРегулятора", "Тип ~регулятора", "", "Тип регулятора"},
        {6, "ТипТехЗащиты", "Тип аппаратуры технологической~защиты", "",
         "Тип аппатуры технологической защиты"},
        {7, "ОператРемонтный", "Оператативный~или~ремонтный", "", "Оперативный, ремонтный"},
        {8, "КонтрСрУровень", "Контроллер(ы)~среднего~уровеня~АСУ ТП", "",
         "Контроллер(ы) среднего уровня АСУ ТП"},
        {8, "ТипПО", "Тип ПО~верхнего~уровня~", "", "Тип ПО верхнего уровня"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.field));
        const ColumnDeclaration* column = nullptr;
        for (const ColumnDeclaration& candidate : registerTab(c.tab)->grid.columns)
            if (candidate.field == c.field) column = &candidate;
        // Stops at a field that the tab does not show, since the checks below read through the
        // pointer.
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->title, c.title);
        EXPECT_EQ(column->group, c.group);
        if (c.listTitle.empty()) continue;
        ASSERT_FALSE(column->dropDown.columns.empty());
        // Compares the title of the last list column, which in a list of one column is the only
        // one.
        EXPECT_EQ(column->dropDown.columns.back().title, c.listTitle);
    }
}

}  // namespace
}  // namespace kvarnis::views
