#pragma once
// What a data grid shows, declared as plain constant data: the columns with
// their titles, widths, group headers and editors, and the grid's own
// settings. The pages declare one GridDeclaration per grid (registry/views) and the
// grid builds itself from it; nothing about a grid is written per register.
//
// Texts are UTF-8. In titles and group headers "~" is a line break. A group
// header spans the consecutive columns that carry the same group text; a
// column with an empty group has its title over both header levels.
//
// This header is Qt-free so that the declarations can be tested without a
// display and read by the tools.

#include <span>
#include <string_view>

namespace kvarnis::widgets::grid {

// One column of a drop-down list: a field of the dictionary table, its width
// in characters and its title.
struct LookupColumn {
    std::string_view field = {};
    int width = 0;
    std::string_view title = {};
};

enum class CellEditor {
    Text,      // a plain line edit over the field's text
    DropDown,  // a dictionary drop-down (see DropDownDeclaration)
    Spin,      // a spin box stepping by 0.01
    CheckBox,  // a check box storing checkedValue / uncheckedValue
};

// A dictionary drop-down: picking a row copies `valueField` of the dictionary
// into the grid's field. `lookupObject` names the page's table object that
// serves the list (e.g. "ABSTable11"); `filter`, when not empty, is a record
// filter of the engine's filter language switched on for that object (e.g.
// "Namber = 1"), so the list offers only the rows it accepts.
struct DropDownDeclaration {
    std::string_view lookupObject = {};
    std::string_view table = {};
    std::string_view valueField = {};
    std::span<const LookupColumn> columns = {};
    std::string_view filter = {};
    // Typing Backspace in the editor searches the list again for what is left.
    bool searchOnBackspace = true;
};

struct ColumnDeclaration {
    std::string_view field = {};
    int width = 10;  // characters
    std::string_view title = {};
    std::string_view group = {};
    CellEditor editor = CellEditor::Text;
    DropDownDeclaration dropDown = {};      // CellEditor::DropDown only
    std::string_view checkedValue = "Yes";  // CellEditor::CheckBox only
    std::string_view uncheckedValue = "No";
    // Further stored values shown checked (e.g. the spelling older files
    // keep); anything else shows the box clear.
    std::span<const std::string_view> otherCheckedValues = {};
};

struct GridDeclaration {
    std::string_view objectName = {};  // the grid's name, e.g. "wwDBGrid1"
    std::span<const ColumnDeclaration> columns = {};
    int titleLines = 1;      // height of the whole header in text lines
    bool rowSelect = false;  // whole rows are selected
    bool editable = true;
    // Several consecutive rows are selected with Shift; row heights can be
    // dragged. Selection is then by whole rows.
    bool multiSelect = false;
    // Cell text cut off by its column ends in "…"; otherwise it is clipped.
    bool ellipsis = false;
};

}  // namespace kvarnis::widgets::grid
