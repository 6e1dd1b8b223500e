#pragma once
// The eight tabs of the registers page as declared data: caption, table
// object, grid with its column list, the names and hints of the four command
// buttons, the import wizard each tab runs and how its filter and search
// dialogs open. The registers page builds its tabs from this; Qt-free.

#include <span>
#include <string_view>

#include "platform/widgets/dialogs/dialog_settings.h"
#include "platform/widgets/grid/grid_declaration.h"

namespace kvarnis::views {

struct RegisterTabDeclaration {
    int number = 0;                 // 1..8 in tab order
    std::string_view tabName = {};  // "tabDates" ...
    std::string_view caption = {};  // "Пиборы учета тепловой энергии (технический учет)" ...
    std::string_view tableObject = {};  // "ABSTable2" ...
    std::string_view table = {};        // "UCHET" ...
    // objectName "wwDBGrid1"..; every grid is editable, only tab 1's selects
    // whole rows.
    widgets::grid::GridDeclaration grid = {};
    // The buttons "Импорт из MS Excel", "Удалить все", "Фильтр" and "Поиск".
    std::string_view importButton = {}, deleteAllButton = {}, filterButton = {}, searchButton = {};
    // Their hints: tab 1 only, "" elsewhere.
    std::string_view importHint = {}, deleteAllHint = {}, filterHint = {}, searchHint = {};
    int importWizard = 0;  // 1..8; tab 5 runs wizard 6 and tab 6 wizard 5
    widgets::dialogs::FilterSettings filter = {};
    widgets::dialogs::SearchSettings search = {};
};

// The eight tabs in tab order.
std::span<const RegisterTabDeclaration> registerTabs();
// Tab 1..8, or nullptr.
const RegisterTabDeclaration* registerTab(int number);

}  // namespace kvarnis::views
