/*
 * Holds the registers page as one constexpr table, with an entry for each tab that ties a table
 * object to its grid, buttons, import wizard and dialog settings. The column lists come from the
 * three column headers, and small helpers fill in the settings that tabs 2 to 8 mostly share,
 * while tab 1 spells out its own. Callers read the whole table through registerTabs or one entry
 * through registerTab. Both point into static storage, so the results stay valid for the life of
 * the program and nobody has to free them.
 */
#include "registry/views/register_tabs.h"

#include "registry/views/equipment_columns.h"
#include "registry/views/meter_columns.h"
#include "registry/views/staff_and_systems_columns.h"

namespace kvarnis::views {
namespace {

using widgets::dialogs::FilterSettings;
using widgets::dialogs::MatchType;
using widgets::dialogs::SearchSettings;
using widgets::grid::ColumnDeclaration;
using widgets::grid::GridDeclaration;

// Serves tabs 2 to 8 and leaves the members it does not set, rowSelect among them, at their
// GridDeclaration defaults. Tab 1 needs rowSelect and so writes its grid out in full. The name and
// the columns are held as views, so what they refer to must outlive the result; the calls below
// pass literals and constexpr arrays.
constexpr GridDeclaration grid(std::string_view name, std::span<const ColumnDeclaration> columns,
                               int titleLines) {
    // Designated initialisers have to follow the order in which GridDeclaration declares its
    // members.
    return {.objectName = name, .columns = columns, .titleLines = titleLines};
}

// Every filter dialog but tab 1's is captioned "Фильтр".
constexpr FilterSettings filterBy(std::string_view field) { return {.defaultField = field}; }

// The usual search: "Поиск" from the start of the value, not case-sensitive.
constexpr SearchSettings searchBy(std::string_view field) { return {.defaultField = field}; }

// Entries stand in tab order, so tab n is at index n - 1, and the tests rely on that position. A
// member left out keeps its default, which is how tabs 2 to 8 get empty hints. The button numbers
// follow a pattern: tab n has 2n - 1 for import, 2n for delete, 2n + 15 for filter and 2n + 16 for
// search, so tab 5 has 9, 10, 25 and 26.
constexpr RegisterTabDeclaration kTabs[] = {
    {.number = 1,
     .tabName = "tabDates",
     .caption = "Пиборы учета тепловой энергии (технический учет)",
     .tableObject = "ABSTable2",
     .table = "UCHET",
     .grid = {.objectName = "wwDBGrid1",
              .columns = columns::kUchetColumns,
              .titleLines = 8,
              .rowSelect = true},
     .importButton = "XPButton1",
     .deleteAllButton = "XPButton2",
     .filterButton = "XPButton17",
     .searchButton = "XPButton18",
     .importHint = "Импорт данных с помощью мастера из файлов MS Excel",
     .deleteAllHint = "Удаление всех записей текущей таблицы",
     .filterHint = "Фильтрация данных по любому полю",
     .searchHint = "Поиск данных по любому полю",
     .importWizard = 1,
     .filter = {.caption = "Фильтрация", .defaultField = "ГдеИзмеряется"},
     // Searched with the table's locate operation.
     .search = {.caption = "Поиск",
                .defaultField = "ИзмерПараметр",
                .match = MatchType::AnyPart,
                .caseSensitive = true,
                .keepText = true,
                .caseOptionBelow = true}},
    {.number = 2,
     .tabName = "tabFonts",
     .caption = "Пиборы учета тепловой энергии (коммерческий учет)",
     .tableObject = "ABSTable3",
     .table = "UCHET1",
     .grid = grid("wwDBGrid2", columns::kUchet1Columns, 8),
     .importButton = "XPButton3",
     .deleteAllButton = "XPButton4",
     .filterButton = "XPButton19",
     .searchButton = "XPButton20",
     .importWizard = 2,
     .filter = filterBy("Трубопровод"),
     .search = searchBy("Трубопровод")},
    {.number = 3,
     .tabName = "tabNotes",
     .caption = "Приборы учета топливо - энергетических ресурсов",
     .tableObject = "ABSTable4",
     .table = "UCHET2",
     .grid = grid("wwDBGrid3", columns::kUchet2Columns, 8),
     .importButton = "XPButton5",
     .deleteAllButton = "XPButton6",
     .filterButton = "XPButton21",
     .searchButton = "XPButton22",
     .importWizard = 3,
     .filter = filterBy("ГдеИзмеряется"),
     // This one dialog keeps the English caption it was given.
     .search = {.caption = "Locate Field Value", .defaultField = "ГдеИзмеряется"}},
    {.number = 4,
     .tabName = "tabSearch",
     .caption = "Оснащение основного оборудования автоматическими регуляторами",
     .tableObject = "ABSTable5",
     .table = "UCHET3",
     .grid = grid("wwDBGrid4", columns::kUchet3Columns, 8),
     .importButton = "XPButton7",
     .deleteAllButton = "XPButton8",
     .filterButton = "XPButton23",
     .searchButton = "XPButton24",
     .importWizard = 4,
     .filter = filterBy("ОсновноеОборудование"),
     .search = searchBy("ОсновноеОборудование")},
    // Tab 5 is bound to ABSTable7 and tab 6 to ABSTable6, the reverse of the
    // tab order, and each runs the other's wizard number.
    {.number = 5,
     .tabName = "tabPrint",
     .caption = "Оснащение котлоагрегатов запально -защитными устройствами ЗЗУ (ЗУ)",
     .tableObject = "ABSTable7",
     .table = "ZZU",
     .grid = grid("wwDBGrid5", columns::kZzuColumns, 6),
     .importButton = "XPButton9",
     .deleteAllButton = "XPButton10",
     .filterButton = "XPButton25",
     .searchButton = "XPButton26",
     .importWizard = 6,
     .filter = filterBy("НаименованиеКотлоагрегата"),
     .search = searchBy("НаименованиеКотлоагрегата")},
    {.number = 6,
     .tabName = "tabHighlighting",
     .caption = "Оснащение основного оборудования техническими защитами",
     .tableObject = "ABSTable6",
     .table = "UCHET4",
     .grid = grid("wwDBGrid6", columns::kUchet4Columns, 8),
     .importButton = "XPButton11",
     .deleteAllButton = "XPButton12",
     .filterButton = "XPButton27",
     .searchButton = "XPButton28",
     .importWizard = 5,
     .filter = filterBy("ОсновноеОборудование"),
     .search = searchBy("ОсновноеОборудование")},
    {.number = 7,
     .tabName = "tabTemplates",
     .caption = "Список персонала цеха ТАИ и АСУ ТП",
     .tableObject = "ABSTable8",
     .table = "Personal",
     .grid = grid("wwDBGrid7", columns::kPersonalColumns, 4),
     .importButton = "XPButton13",
     .deleteAllButton = "XPButton14",
     .filterButton = "XPButton29",
     .searchButton = "XPButton30",
     .importWizard = 7,
     .filter = filterBy("Фамилия"),
     .search = searchBy("Фамилия")},
    {.number = 8,
     .tabName = "tabAutoComplete",
     .caption = "Автоматизированные системы управления технологическими процессами",
     .tableObject = "ABSTable9",
     .table = "ASUTP",
     .grid = grid("wwDBGrid8", columns::kAsutpColumns, 6),
     .importButton = "XPButton15",
     .deleteAllButton = "XPButton16",
     .filterButton = "XPButton31",
     .searchButton = "XPButton32",
     .importWizard = 8,
     .filter = filterBy("Наименование"),
     .search = searchBy("Наименование")},
};

}  // namespace

// The span takes its length from the array, so an added entry reaches the callers without a count
// to update.
std::span<const RegisterTabDeclaration> registerTabs() { return kTabs; }

// Looks the tab up by its declared number, not by index, so a number outside the table, such as 0
// or 9, needs no range check and simply finds nothing. Callers must test the result before using
// it unless they know that the tab exists.
const RegisterTabDeclaration* registerTab(int number) {
    // The loop variable has to be a reference: the address returned below is that of the table
    // entry, and the address of a loop copy would dangle.
    for (const RegisterTabDeclaration& tab : kTabs) {
        if (tab.number == number) return &tab;
    }
    return nullptr;
}

}  // namespace kvarnis::views
