#pragma once
// The two sides of the dataset-sqlite workload: what the register pages do
// through the engine's datasets, against the closest SQLite statements.
//
// On UCHET1 with ROWS rows (built as cursor-sqlite builds it, then opened
// afresh) the timed steps are:
//
//   filter-scan    every record the filter FilterScanText() shows, in
//                  physical order, reading the key and the pipeline name of
//                  each; no index helps (a date range and a LIKE on texts)
//   filter-index   the same walk with FilterIndexText(): one meter kind, a
//                  field with an index
//   locate-index   LOCATES Locate calls on the pipeline name (indexed), each
//                  for the name of a row picked by LookupKeys, and the key and
//                  pipeline name of the found record read; SQLite: SELECT *
//                  ... WHERE ... LIMIT 1
//   locate-scan    SCANS Locate calls on the meter number (no index), read
//                  the same way
//   locate-sorted  the locate-index calls again with the table ordered by the
//                  pipeline-name index
//
// On the subdivision database OPENFILE (the delivered demo subdivision, in
// the side's own format) the sides open the file and every object the
// registers page opens, OPENS times:
//
//   open-first     the first of them
//   open-all       all of them; the workload prints the time of one
//
// Facts both sides must agree on: the rows the filters show and the sums of
// what was read, what was read of the located records, the number of
// objects and of the non-empty tables among them.

#include <string>
#include <vector>

#include "bench/uchet_sides.h"

namespace kvarnis::bench {

struct DatasetRun {
    UchetRun table;  // file, rows, page cache
    long locates = 0;
    long scans = 0;
    // The subdivision's database file (UTF-8 path): the engine's file for the
    // engine side, its copy by WriteSqliteSubdivision for the SQLite side.
    // Both are written before the sides run, so that neither side's first
    // open follows its own process having just made the file (SQLite's
    // first open was a quarter faster right after it had written the copy).
    std::string openFile;
    long opens = 0;
};

// The filters in the engine's expression language (UTF-8) and the WHERE
// clauses that mean the same in SQLite, where dates are day numbers.
std::string FilterScanText();
std::string FilterScanWhere();
std::string FilterIndexText();
std::string FilterIndexWhere();

// The tables behind the objects the registers page opens on a subdivision
// database, by name (UTF-8): every table of the template once, and each
// dictionary that feeds a drop-down a second time for the drop-down.
std::vector<std::string> RegisterPageObjects();

// Writes the delivered databases below `dir` and answers the path (UTF-8) of
// the demo subdivision "DataWork/Котельный цех".
std::string WriteSubdivisionFile(const std::string& dir);

// Writes the subdivision's tables and indexes from the schema, and its rows
// read from the engine's file `engineFile`, to the new SQLite file
// `sqliteFile`.
void WriteSqliteSubdivision(const std::string& engineFile, const std::string& sqliteFile);

void RunDatasetEngineSide(const DatasetRun& run);
void RunDatasetSqliteSide(const DatasetRun& run);

}  // namespace kvarnis::bench
