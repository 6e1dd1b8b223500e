/*
 * Holds the page's tables, columns, commands and dialog settings as compile-time constants and
 * hands them out through plain accessors. The lookup arrays feed the drop-downs of the instrument
 * columns, and each drop-down names one of the table objects together with the table that object
 * opens, so the two lists have to agree. Columns are built by pick and plain, with two local
 * helpers for the check box and for the category column. The constants have static storage, so the
 * returned spans and references stay valid for the whole run.
 */
#include "registry/views/instruments/instrument_page_declaration.h"

#include "registry/views/column_helpers.h"
#include "registry/views/instruments/indicator.h"

namespace kvarnis::views::instruments {
namespace {

using columns::pick;
using columns::plain;
using widgets::dialogs::FilterSettings;
using widgets::dialogs::SearchSettings;
using widgets::grid::CellEditor;
using widgets::grid::ColumnDeclaration;
using widgets::grid::GridDeclaration;
using widgets::grid::LookupColumn;

// `Marki` stands here twice: ABSTable2 is the object of the names grid, ABSTable6 serves the
// drop-down of `Наименование`. A drop-down refers to its object by name, so renaming or reordering
// entries means changing the pick calls below as well.
constexpr InstrumentTableObject kTables[] = {
    {"ABSTable1", "Instrument"},   {"ABSTable2", "Marki"},      {"ABSTable3", "Kategor"},
    {"ABSTable4", "VidIzmeren"},   {"ABSTable5", "TipPribora"}, {"ABSTable6", "Marki"},
    {"ABSTable7", "MestoUstanov"}, {"ABSTable8", "SrokSluj"},   {"ABSTable9", "Factory"},
    {"ABSTable10", "TekSostojn"},
};

// Each entry is a field, its width and its title. The category list shows the code beside the
// text, while `N` is the value field named in the pick call.
constexpr LookupColumn kCategories[] = {{"N", 3, "Код"}, {"Kategor", 60, "Категория"}};
constexpr LookupColumn kKinds[] = {{"Kod", 3, "Код"}, {"VidIzmeren", 60, "Вид измерения"}};
constexpr LookupColumn kTypes[] = {{"NameTip", 30, "Тип прибора"}};
constexpr LookupColumn kNames[] = {{"NameMarki", 40, "Наименование"}};
constexpr LookupColumn kPlaces[] = {{"Место установки", 50, "Место установки"}};
constexpr LookupColumn kFactories[] = {{"Завод - изготовитель", 50, "Завод - изготовитель"}};
constexpr LookupColumn kServiceLives[] = {{"Количество лет", 10, "Количество лет"}};
constexpr LookupColumn kStates[] = {{"TekSostojn", 20, "Текущее состояние"}};

// Checked marks an indicator, clear a measuring instrument (indicator.h).
constexpr ColumnDeclaration indicatorBox(std::string_view field, int width,
                                         std::string_view title) {
    // Starts from a plain column and replaces the editor and its values. They come from
    // indicator.h, so the box and the totals take their spellings from one place.
    ColumnDeclaration c = plain(field, width, title);
    c.editor = CellEditor::CheckBox;
    c.checkedValue = kIndicatorChecked;
    c.uncheckedValue = kIndicatorCleared;
    c.otherCheckedValues = kIndicatorFormerChecked;
    return c;
}

// Typing Backspace in the categories' drop-down does not search its list.
constexpr ColumnDeclaration noBackspaceSearch(ColumnDeclaration c) {
    // The parameter is a copy, so the helper can wrap a pick call inside the constexpr array and
    // change one flag of its result.
    c.dropDown.searchOnBackspace = false;
    return c;
}

// The sequence is part of the declaration: the indicator is entry 14 counted from zero. Titles are
// split at `~`; `Средний~срок~службы` has three parts, which is what the grid's three title lines
// hold.
constexpr ColumnDeclaration kInstrumentColumns[] = {
    noBackspaceSearch(
        pick("Категория", 4, "Кате-~гория", {}, {"ABSTable3", "Kategor", "N", kCategories})),
    pick("Вид", 3, "Вид", {}, {"ABSTable4", "VidIzmeren", "Kod", kKinds}),
    pick("Тип", 14, "Тип прибора", {}, {"ABSTable5", "TipPribora", "NameTip", kTypes}),
    pick("Наименование", 18, "Наименование", {}, {"ABSTable6", "Marki", "NameMarki", kNames}),
    plain("Заводской №", 9, "Заводской~№"),
    pick("Место уст-ки", 37, "Место установки", {},
         {"ABSTable7", "MestoUstanov", "Место установки", kPlaces}),
    plain("Класс точн-ти", 4, "Класс~точ-~ности"),
    plain("Нижний предел", 7, "Нижний~предел"),
    plain("Верхний предел", 8, "Верхний~предел"),
    pick("Завод-изгот", 16, "Завод-изготовитель", {},
         {"ABSTable9", "Factory", "Завод - изготовитель", kFactories}),
    plain("Дата изгот-ния", 12, "Дата~изготовления"),
    plain("Дата уст-ки", 10, "Дата~установки"),
    pick("Средний срок службы", 7, "Средний~срок~службы", {},
         {"ABSTable8", "SrokSluj", "Количество лет", kServiceLives}),
    plain("Дата замены прибора на новый", 10, "Дата~замены~ на новый"),
    indicatorBox("Индикатор", 5, "Инди-~катор"),
    pick("Состояние", 13, "Состояние", {}, {"ABSTable10", "TekSostojn", "TekSostojn", kStates}),
};

// `Всего` is the field the totals computation writes.
constexpr ColumnDeclaration kMarkiColumns[] = {
    plain("NameMarki", 32, "Наименование"), plain("Всего", 5, "Всего"),  // centred by its field
};

constexpr GridDeclaration kInstrumentGrid = {
    .objectName = "wwDBGrid1", .columns = kInstrumentColumns, .titleLines = 3};
// Leaves titleLines at its default, one line, since neither title is split.
constexpr GridDeclaration kMarkiGrid = {.objectName = "wwDBGrid10", .columns = kMarkiColumns};

constexpr std::string_view kFilterHint = "Фильтрация данных по любому полю";
constexpr std::string_view kSearchHint = "Поиск данных по любому полю";

// Filter and Search occur in both arrays, so a command value alone does not tell which grid it
// acts on.
constexpr CommandButton kInstrumentCommands[] = {
    {Command::DeleteAll, "XPButton3", "Удалить все", "Удаление всех записей текущей таблицы"},
    {Command::Filter, "XPButton4", "Фильтр", kFilterHint},
    {Command::Search, "XPButton5", "Поиск", kSearchHint},
};

// The trailing space of the last hint belongs to the text and is compared as such by the test.
constexpr CommandButton kMarkiCommands[] = {
    {Command::Filter, "XPButton6", "Фильтр", kFilterHint},
    {Command::Search, "XPButton7", "Поиск", kSearchHint},
    {Command::Totals, "XPButton88", "Расчет данных СИ",
     "Производится расчет количества приборов по наименованию "},
};

// The default fields are the name columns of the two tables, which are spelled differently:
// `Наименование` for instruments, `NameMarki` for names.
constexpr FilterSettings kInstrumentFilter = {.caption = "Фильтрация",
                                              .defaultField = "Наименование"};
constexpr SearchSettings kInstrumentSearch = {.caption = "Поиск", .defaultField = "Наименование"};
constexpr FilterSettings kMarkiFilter = {.caption = "Фильтрация", .defaultField = "NameMarki"};
constexpr SearchSettings kMarkiSearch = {.caption = "Поиск", .defaultField = "NameMarki"};

}  // namespace

std::span<const InstrumentTableObject> instrumentTableObjects() { return kTables; }
const GridDeclaration& instrumentGrid() { return kInstrumentGrid; }
const GridDeclaration& markiGrid() { return kMarkiGrid; }
std::span<const CommandButton> instrumentCommands() { return kInstrumentCommands; }
std::span<const CommandButton> markiCommands() { return kMarkiCommands; }
const FilterSettings& instrumentFilter() { return kInstrumentFilter; }
const SearchSettings& instrumentSearch() { return kInstrumentSearch; }
const FilterSettings& markiFilter() { return kMarkiFilter; }
const SearchSettings& markiSearch() { return kMarkiSearch; }

}  // namespace kvarnis::views::instruments
