#pragma once
// A new Jet 4 database with one user table, built in memory page by page
// and written out whole.
//
// Pages:
//   0      database definition page (jet_header_page.h)
//   1      data page of usage-map rows (owner 0; more such pages at the end
//          when they do not fit): the catalog's page map and free-space map,
//          then the user table's, then per long-value column of the user
//          table the maps of its long-value pages (jet_usage_map.h)
//   2      table definition of MSysObjects (jet_catalog.h)
//   3      data page of the catalog rows
//   4      table definition of the user table (jet_table_definition.h)
//   5 ...  the user table's data pages and its long-value pages, in the
//          order rows are added; usage-map pages (type 0x05) last
// No indexes are written.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "export/mdb/jet_column.h"
#include "export/mdb/jet_pages.h"

namespace kvarnis::mdb {

class JetDatabaseBuilder {
  public:
    // `columns` are laid out here; `created` is a date-time number.
    JetDatabaseBuilder(std::u16string tableName, std::vector<JetColumn> columns, double created);
    ~JetDatabaseBuilder();

    // Memo values are texts, OLE and Binary values bytes. EQExportError when
    // the row does not fit on a page.
    void addRow(const std::vector<JetValue>& values);
    std::uint32_t rows() const { return rows_; }
    const std::vector<JetColumn>& columns() const { return columns_; }

    // Completes the definitions, catalog and maps and writes the file.
    void write(std::ostream& out);

  private:
    std::u16string tableName_;
    std::vector<JetColumn> columns_;
    int fixedArea_ = 0;
    double created_;
    PageFile file_;
    RowPlacer data_;
    std::vector<std::unique_ptr<RowPlacer>> longValues_;  // per column; null for others
    std::uint32_t rows_ = 0;
};

inline constexpr std::uint32_t kUserTablePage = 4;

}  // namespace kvarnis::mdb
