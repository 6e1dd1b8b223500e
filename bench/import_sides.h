#pragma once
// The engine side of import-xlrd: the workbook of import_rows.h copied into a
// new table by the import engine (TQImport2XLS over a table component), as
// the register pages' wizards and kvarnis-db import run it. The other side
// is bench/import_xlrd_sqlite.py: xlrd reads the same workbook, SQLite's
// executemany inserts the rows.
//
// The table has the workbook's 20 columns as fields and three secondary
// indexes (on Фамилия, Сумма and Дата), made before the import. The engine
// maps every field to its column ("Фамилия=C-COLFINISH;"), passes the
// caption row with SkipFirstRows 1 and inserts every row (qimInsertAll,
// qatInsert, CommitRecCount 10000).
//
// Timed steps, from the start of Execute:
//   read     until OnBeforeImport: the workbook read and the map prepared
//   rows     the row loop: cell texts, conversions, inserts with their
//            index maintenance, less the commits
//   commit   the OnNeedCommit handlers: session commits
//   finish   after the last commit until Execute returns (the workbook freed)
//   import   the whole of Execute
// and every ProcessMessages call is timed for the progress measure.

#include <string>
#include <vector>

#include "bench/import_rows.h"
#include "bench/side_process.h"

namespace kvarnis::bench {

struct ImportRun {
    std::string book;  // the workbook (UTF-8 path)
    std::string file;  // the new database file (UTF-8 path)
    // 0: one transaction for the whole run (CommitAfterDone); N: a commit
    // after every N rows.
    long commitEvery = 0;
    // Flush the file at each commit.
    bool sync = false;
    // Without transactions the OnNeedCommit handler does nothing and every
    // post stands on its own, as the register pages' wizards leave it.
    bool transactions = true;
    // The engine's page cache in pages; 0 keeps its default.
    long cachePages = 0;
    // Times the parts of the row loop through the row events (a clock read
    // at each, so the run itself is a little slower), and after the run the
    // cell texts and their conversions alone in passes of their own.
    bool splits = false;
};

// The parts of the row loop (seconds of wall-clock time).
struct ImportSplits {
    double fill = 0;     // FillRow: the cell texts of a row
    double post = 0;     // Insert, the conversions into the fields, Post
    double other = 0;    // the rest of the loop, the commits left out
    double texts = 0;    // a pass making every cell's text alone
    double convert = 0;  // a pass converting them as well, less `texts`
};

struct ImportEngineResult {
    StepTime read, rows, commit, finish, import;
    std::vector<double> progressCalls;  // seconds from the start of Execute
    double end = 0;                     // Execute's end, the same clock
    long peakKib = 0;                   // peak RSS when Execute returned
    long readPeakKib = 0, readRssKib = 0;  // peak and current RSS after the read
    long cachePages = 0;                // the engine's page cache
    int imported = 0, errors = 0;
    std::string firstError;
    ImportTotals totals;  // read back from the table
    ImportSplits splits;  // with run.splits
};

ImportEngineResult ImportWithEngine(const ImportRun& run);

// The measured child: ImportWithEngine printed as side_process.h lines.
void RunImportEngineSide(const ImportRun& run);

}  // namespace kvarnis::bench
