#pragma once
// The instrument parameters page as declared data: its table objects, the
// `Instrument` grid (sixteen columns under three title lines, drop-downs
// served by the page's own objects, the indicator check box), the `Marki`
// grid with its totals, both toolbars' commands with their names and hints,
// the four dialogs' settings and the help context. The page builds its
// window from this; Qt-free.

#include <span>
#include <string_view>

#include "platform/widgets/dialogs/dialog_settings.h"
#include "platform/widgets/grid/grid_declaration.h"

namespace kvarnis::views::instruments {

inline constexpr int kHelpContext = 70;

// The page's table objects ABSTable1..ABSTable10, in the order its
// table-open routine opens them.
struct InstrumentTableObject {
    std::string_view name;   // "ABSTable1" ...
    std::string_view table;  // "Instrument" ...
};
std::span<const InstrumentTableObject> instrumentTableObjects();

// The objects the two grids show.
inline constexpr std::string_view kInstrumentObject = "ABSTable1";
inline constexpr std::string_view kMarkiObject = "ABSTable2";
// The `Instrument` grid's service-life column, whose drop-down runs the
// replacement-date routine, and the date it computes.
inline constexpr std::string_view kServiceLifeField = "Средний срок службы";
inline constexpr std::string_view kManufactureDateField = "Дата изгот-ния";
// The sequence fields the title-click sorts renumber.
inline constexpr std::string_view kInstrumentSequenceField = "Num";
inline constexpr std::string_view kMarkiSequenceField = "NRec";

const widgets::grid::GridDeclaration& instrumentGrid();  // "wwDBGrid1"
const widgets::grid::GridDeclaration& markiGrid();       // "wwDBGrid10"

// A toolbar command: its button's name, caption and hint.
enum class Command { DeleteAll, Filter, Search, Totals };
struct CommandButton {
    Command command;
    std::string_view name;     // "XPButton3" ...
    std::string_view caption;  // "Удалить все" ...
    std::string_view hint;
};
// Left to right; the navigator and the record position follow them.
std::span<const CommandButton> instrumentCommands();
std::span<const CommandButton> markiCommands();
// The `Marki` navigator has no refresh button (the first eleven of twelve).
inline constexpr int kMarkiNavigatorButtons = 11;

// The notebook's one tab.
inline constexpr std::string_view kInstrumentTabCaption = "Характеристики, место устаноки приборов";

const widgets::dialogs::FilterSettings& instrumentFilter();
const widgets::dialogs::SearchSettings& instrumentSearch();
const widgets::dialogs::FilterSettings& markiFilter();
const widgets::dialogs::SearchSettings& markiSearch();

}  // namespace kvarnis::views::instruments
