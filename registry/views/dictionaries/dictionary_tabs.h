#pragma once
// The dictionaries page as declared data: six tabs that follow the registers,
// each split into an upper and a lower block of a left, a middle and a right
// panel; a panel holds a navigator over one dictionary grid. Each grid shows
// one of the page's 30 table objects (ABSTable1 .. ABSTable30, whose tables
// are views::dictionaryFrameTables()) and says what a click on one of its
// column titles does. The page builds its tabs from this; Qt-free.

#include <span>
#include <string_view>

#include "platform/widgets/grid/grid_declaration.h"

namespace kvarnis::views {

// The page's "Справка" opens this help topic.
inline constexpr int kDictionariesHelpContext = 50;

// The panel a grid sits in.
enum class DictionaryPanel {
    UpperLeft,
    UpperMiddle,
    UpperRight,
    LowerLeft,
    LowerMiddle,
    LowerRight
};
inline constexpr int kDictionaryPanelCount = 6;

// What a click on a column title of a dictionary grid does.
enum class TitleClick {
    // Nothing (the kinds of measurement keep the order they are stored in).
    Ignored,
    // Orders the table by the clicked field, then writes 1, 2, 3 ... into the
    // table's sequence field in that order.
    Renumber,
    // Orders the table by the clicked field; the table has no sequence field,
    // so nothing is renumbered (the manufacturers).
    OrderOnly,
};

struct DictionaryGridDeclaration {
    DictionaryPanel panel = DictionaryPanel::UpperLeft;
    std::string_view tableObject = {};  // "ABSTable1" ...
    std::string_view table = {};        // "VidIzmeren" ...
    std::string_view navigator = {};    // the navigator's name, "wwDBNavigator21" ...
    // objectName "wwDBGrid21" .. "wwDBGrid50" in panel order; one title line,
    // cut-off text ends in "…"; multiSelect where several rows may be picked.
    widgets::grid::GridDeclaration grid = {};
    TitleClick titleClick = TitleClick::Renumber;
    std::string_view sequenceField = {};  // written 1..n by Renumber; "" otherwise
};

struct DictionaryTabDeclaration {
    int number = 0;                 // 1..6 in tab order
    std::string_view tabName = {};  // "tabDict1" ...
    std::string_view caption = {};  // after the register tabs the dictionaries feed
    std::span<const DictionaryGridDeclaration> grids = {};  // in panel order
};

// The navigators above the grids page by this many records and repeat while
// held, first after kRepeatDelay ms, then every kRepeatInterval ms.
struct DictionaryNavigatorSettings {
    int pageSize = 10;
    int repeatDelay = 500;
    int repeatInterval = 100;
};
inline constexpr DictionaryNavigatorSettings kDictionaryNavigator{};

// The six tabs in tab order.
std::span<const DictionaryTabDeclaration> dictionaryTabs();
// Every grid of the page, tab after tab in panel order (30 of them).
std::span<const DictionaryGridDeclaration> dictionaryGrids();
// The grid showing that table object ("ABSTable2"), or nullptr.
const DictionaryGridDeclaration* dictionaryGridOf(std::string_view tableObject);
// "ABSTable<n>" -> n (1..30); 0 for any other name.
int dictionaryObjectNumber(std::string_view tableObject);

}  // namespace kvarnis::views
