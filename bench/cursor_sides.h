#pragma once
// The two sides of the cursor-sqlite workload: the engine's cursor layer
// (a session and a cursor on UCHET1) and the closest SQLite statements, on
// the same table of ROWS rows with the same three indexes. Each side builds
// the table first (the engine through its storage layer, as table-sqlite
// does) and lets go of it; then it opens the file afresh (a session and a
// cursor, or a new connection), so that both start with an empty page cache
// over the file the system has cached, and runs these timed steps:
//
//   walk          every record in pipeline-name index order, each read
//   count-all     COUNTS counts of all records, no range
//   count-range   COUNTS counts of one range of about 10 % on the key index
//   count-ranges  COUNTS counts, each of a range of the same size elsewhere
//   recno         RECNOS keys found, then their record number in key order
//   seek          SEEKS keys found through the key index, record read
//   locate        the same keys found by Locate on the key field
//   post-each     POSTS edits of the meter number (no index holds it),
//                 a commit for each
//   post-batch    POSTS edits again in transactions of BATCH edits
//
// and prints the facts both must agree on (counts and checksums).

#include <cstdint>
#include <utility>

#include "bench/uchet_sides.h"

namespace kvarnis::bench {

struct CursorRun {
    UchetRun table;  // file, rows, batch, sync, journal, page cache
    long counts = 0;
    long recnos = 0;
    long seeks = 0;
    long posts = 0;
};

void RunCursorEngineSide(const CursorRun& run);
void RunCursorSqliteSide(const CursorRun& run);

// The keys lo..hi (inclusive) of the range the count-ranges step counts in
// its repetition `i`: a tenth of the rows, starting at a point that moves
// through the table.
inline std::pair<std::int64_t, std::int64_t> CountRangeKeys(long i, long rows) {
    const std::int64_t width = rows >= 10 ? rows / 10 : 1;
    const std::int64_t lo = 1 + (static_cast<std::int64_t>(i) * 7919) % (rows - width + 1);
    return {lo, lo + width - 1};
}

// The value a post step gives the edited field of the record with key `key`
// in pass 1 (post-each) or 2 (post-batch); it fits a SmallInt.
inline std::int64_t PostedValue(std::int64_t key, int pass) { return (key * 7 + pass) % 30000; }

}  // namespace kvarnis::bench
