#pragma once
// The table objects of the registers workspace as declared data: the main
// window's objects on the subdivision database and the tables the dictionaries
// and instrument parameters frames open, each list in the fixed order in which
// every opening sequence opens it. Names are UTF-8; Qt-free.

#include <span>
#include <string_view>

#include "registry/schema/schema_types.h"

namespace kvarnis::views {

struct TableObjectDeclaration {
    std::string_view name;   // "ABSTable2" ...
    std::string_view table;  // "UCHET" ...
    // Which page's field objects the object declares: Page::Register for the
    // eight registers, Page::RegisterDropDowns for the dictionaries behind the
    // register drop-downs, Page::ExportDialog for the export dialog's object.
    schema::Page exposes;
};

// The main window's table objects on the subdivision database, ABSTable2 ..
// ABSTable50, in the fixed open order. Several objects name one table; each is
// a cursor of its own.
std::span<const TableObjectDeclaration> mainWindowTableObjects();

// The dictionaries frame's tables, ABSTable1..ABSTable30 in open order (entry i
// is ABSTable<i+1>), and the instrument parameters frame's ABSTable1..ABSTable10.
std::span<const std::string_view> dictionaryFrameTables();
std::span<const std::string_view> instrumentFrameTables();

// The main window's object of that name (compared exactly), or nullptr.
const TableObjectDeclaration* findTableObject(std::string_view name);

// The object the export dialog is bound to (ABSTable19 on `Marki`). It also
// serves one register drop-down; it declares only `Marki`.`NameMarki`.
const TableObjectDeclaration& exportDialogTableObject();

}  // namespace kvarnis::views
