#pragma once
// The system catalog, MSysObjects: its columns (its definition is always on
// page 2) and the rows that name the database's objects.
//
// Columns, in column number order: Id Long, ParentId Long, Name Text(255),
// Type Integer, DateCreate Date/Time, DateUpdate Date/Time, Owner Binary,
// Flags Long, Database Memo, Connect Memo, ForeignName Text(255),
// RmtInfoShort Binary, RmtInfoLong OLE, Lv OLE, LvProp OLE, LvModule OLE,
// LvExtra OLE. Texts are not compressed.
//
// Rows written (Id, ParentId, Name, Type, Flags):
//   0x0F000001  0x0F000000  "Tables"         3  0x80000000  container of tables
//   0x0F000002  0x0F000000  "Databases"      3  0x80000000
//   0x0F000003  0x0F000000  "Relationships"  3  0x80000000
//   0x10000000  0x0F000002  "MSysDb"         2  0x80000000  the database object
//   2           0x0F000001  "MSysObjects"    1  0x80000000  system table
//   page        0x0F000001  the user table   1  0           user table
// A table's Id is the page of its definition.

#include <string>
#include <vector>

#include "export/mdb/jet_column.h"

namespace kvarnis::mdb {

struct CatalogEntry {
    std::int32_t id, parentId;
    std::u16string name;
    std::int16_t type;
    std::uint32_t flags;
};

inline constexpr std::uint32_t kCatalogPage = 2;
inline constexpr std::int32_t kTablesContainer = 0x0F000001;

std::vector<JetColumn> catalogColumns();  // laid out
// The entries above for one user table whose definition is on `tablePage`.
std::vector<CatalogEntry> catalogEntries(std::u16string tableName, std::uint32_t tablePage);
// A row's values, created and updated at `when`.
std::vector<JetValue> catalogValues(const CatalogEntry& entry, double when);

}  // namespace kvarnis::mdb
