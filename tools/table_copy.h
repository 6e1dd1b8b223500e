#pragma once
// Copying a table with its records into a database file (the same file or
// another), the way the engine's plain table copy works: the structure is
// read through a cursor, the new table created from the component-level
// definitions, and the records copied field by field.
//
// Failures of the copy as a whole raise EABSException:
//   the same file and the same name      "Cannot copy table '%s.%s' into it self" (30447)
//   the new table exists, no overwrite   "Table '%s.%s' already exists" (30448)
//   the new table cannot be created      "Create table '%s.%s' error: '%s'" (30450)
// A field that cannot be copied becomes null and a record that cannot be
// posted is left out; each such case is a line of the result's log.

#include <cstdint>
#include <string>
#include <vector>

namespace kvarnis::tools {

struct TableCopyRequest {
    std::string sourceFile;       // UTF-8 path
    std::string sourcePassword;   // ANSI
    std::string table;            // ANSI
    std::string destinationFile;  // UTF-8 path; may name the source file
    std::string destinationPassword;
    std::string newName;  // ANSI
    bool copyIndexes = true;
    bool overwrite = false;
};

struct TableCopyResult {
    std::int64_t records = 0;      // records written to the new table
    std::vector<std::string> log;  // ANSI lines
};

TableCopyResult CopyTableBetweenFiles(const TableCopyRequest& request);

}  // namespace kvarnis::tools
