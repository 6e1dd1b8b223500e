#pragma once
// Reading tables of a database file for kvarnis-db: the list of tables with
// their record counts and index names, and the records of one table as text.
//
// The file is opened read-only and nothing is written. Names and values come
// back as UTF-8 (engine text is converted from the ANSI code page). A value
// is nullopt for NULL; otherwise its text is:
//   strings, memos       the text itself
//   integers             decimal
//   reals, currency      shortest decimal form that reads back the same (the
//                        80-bit extended type through double)
//   date, time           YYYY-MM-DD, HH:MM:SS with .mmm when the milliseconds
//                        are not 0; date-time both, a space between
//   logical              true / false
//   bytes, varbytes      0x followed by the field's bytes in hex
//   BLOB                 <blob N bytes>, N its uncompressed size
// Engine failures are raised as EABSException with the engine's text.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvarnis::engine {
class TABSDiskDatabaseData;
class TABSDiskTableData;
}  // namespace kvarnis::engine

namespace kvarnis::tools {

struct TableSummary {
    std::string name;  // UTF-8
    std::int64_t records = 0;
    std::vector<std::string> indexes;  // UTF-8, in definition order
};

// `file` and `password` are engine text.
std::vector<TableSummary> ListTables(const std::string& file, const std::string& password);

using RowValues = std::vector<std::optional<std::string>>;

// One table opened for reading; the walk over its rows is kept apart from how
// they are shown.
class TableReader {
  public:
    // `file`, `password` and `table` are engine text.
    TableReader(const std::string& file, const std::string& password, const std::string& table);
    ~TableReader();
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    const std::vector<std::string>& FieldNames() const { return fieldNames_; }  // UTF-8
    // Calls `row` with every record in physical order.
    void ForEachRow(const std::function<void(const RowValues&)>& row);

  private:
    std::optional<std::string> fieldText(std::vector<std::uint8_t>& record, int field);

    std::unique_ptr<engine::TABSDiskDatabaseData> db_;
    std::unique_ptr<engine::TABSDiskTableData> table_;
    std::vector<std::string> fieldNames_;
};

}  // namespace kvarnis::tools
