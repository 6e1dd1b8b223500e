#pragma once
// The two sides of the table-sqlite workload. Each runs the same steps on the
// same rows and prints them as side_process.h describes:
//
//   insert      rows 1..ROWS in key order
//   lookup      LOOKUPS random keys found through the key index, record read
//   index-walk  every record in the order of the pipeline-name index
//   update      every tenth row (key order): its pipeline name (indexed) changes
//   delete      every row, found through the key index, in key order
//
// With BATCH 1 every change commits on its own; otherwise the changes run in
// transactions of BATCH changes. With `sync` every commit ends with fsync.

#include <string>

namespace kvarnis::bench {

struct UchetRun {
    std::string file;
    long rows = 0;
    long lookups = 0;
    long batch = 1;
    bool sync = false;
    std::string journal = "off";  // SQLite journal_mode
    long cachePages = 0;          // page cache of either side, in 4096-byte pages
};

void RunUchetEngineSide(const UchetRun& run);
void RunUchetSqliteSide(const UchetRun& run);
// The version of the SQLite library linked in.
const char* SqliteVersion();

}  // namespace kvarnis::bench
