#pragma once
// Internal: the building blocks of the register column lists — one helper per
// kind of cell editor, the group headers several registers share and the
// drop-down lists more than one register uses. Included by the *_columns.h
// files only.

#include <string_view>

#include "platform/widgets/grid/grid_declaration.h"

namespace kvarnis::views::columns {

using widgets::grid::CellEditor;
using widgets::grid::ColumnDeclaration;
using widgets::grid::DropDownDeclaration;
using widgets::grid::LookupColumn;

// A cell typed freely (text, number or date as the field is).
constexpr ColumnDeclaration plain(std::string_view field, int width, std::string_view title,
                                  std::string_view group = {}) {
    return {.field = field, .width = width, .title = title, .group = group};
}

// A spin box stepping by 0.01 (the error classes of the meters).
constexpr ColumnDeclaration spin(std::string_view field, int width, std::string_view title,
                                 std::string_view group = {}) {
    ColumnDeclaration c = plain(field, width, title, group);
    c.editor = CellEditor::Spin;
    return c;
}

// A dictionary drop-down that copies `list.valueField` into the field.
constexpr ColumnDeclaration pick(std::string_view field, int width, std::string_view title,
                                 std::string_view group, DropDownDeclaration list) {
    ColumnDeclaration c = plain(field, width, title, group);
    c.editor = CellEditor::DropDown;
    c.dropDown = list;
    return c;
}

// Group headers over the instrument columns of the meter and equipment tabs.
// "вторчичный" is the program's own spelling of the header.
inline constexpr std::string_view kPrimary = "Датчик (первичный прибор)";
inline constexpr std::string_view kSecondary = "Датчик (вторчичный прибор)";
inline constexpr std::string_view kWorkingValues = "Рабочее значение~измеряемых величин";

// Every instrument type drop-down lists the names of `Marki` alone.
inline constexpr LookupColumn kInstrumentNames[] = {{"NameMarki", 30, "Тип прибора"}};

// The kinds of measurement by name (tabs 2 and 3; tab 1 lists the code too).
inline constexpr LookupColumn kMeasurementKinds[] = {{"VidIzmeren", 50, "Вид измерения"}};

// The record filter of tab 1's kinds: only the kinds marked for it.
inline constexpr std::string_view kMarkedKindsOnly = "Namber = 1";

}  // namespace kvarnis::views::columns
