// The SQLite side of cursor-sqlite: for each cursor step the closest
// prepared statement, on UCHET1 set up as table-sqlite sets it up
// (uchet_sqlite_db.h).

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/cursor_sides.h"
#include "bench/side_process.h"
#include "bench/uchet_rows.h"
#include "bench/uchet_sqlite_db.h"

namespace kvarnis::bench {

namespace {

// Runs a statement that answers one number.
std::int64_t oneNumber(SqliteStatement& statement) {
    // A count(*) answers one row even over an empty range, so a missing row means that something
    // is wrong and not that the count is 0. The column is read before Done(), as SQLite gives
    // column values only while the statement stands on a row.
    if (!statement.Step()) throw std::runtime_error("no row");
    const std::int64_t n = sqlite3_column_int64(*statement, 0);
    statement.Done();
    return n;
}

// Every row a SELECT * answers: their checksums added up.
std::int64_t walk(SqliteStatement& statement, std::int64_t& rows) {
    // `rows` is added to and not set, so the caller passes in a zeroed counter. The checksums are
    // summed, so the order of rows with equal pipeline names does not change the result.
    std::int64_t sum = 0;
    while (statement.Step()) {
        sum += UchetSqliteChecksum(*statement);
        ++rows;
    }
    statement.Done();
    return sum;
}

}  // namespace

void RunCursorSqliteSide(const CursorRun& run) {
    StepTimer timer;
    BuildUchetSqliteFile(run.table);
    timer.Print("build");
    PrintFact("file-bytes", std::to_string(std::filesystem::file_size(run.table.file)));

    // A connection of its own, as the engine side opens a session of its
    // own: both start the steps with an empty page cache.
    SqliteDatabase db(run.table.file);
    ConfigureUchetSqlite(db, run.table);
    PrintFact("cache-pages", std::to_string(run.table.cachePages));

    const std::string key = SqliteColumnName(UchetKeyColumn());
    const std::string pipe = SqliteColumnName(UchetPipeColumn());
    const std::string meterNumber = SqliteColumnName(UchetMeterNumberColumn());
    // INDEXED BY makes the prepare fail when UCHET1_l cannot be used, where SQLite could otherwise
    // fall back to a table scan and a sort and time something else.
    SqliteStatement walkPipe(db, "SELECT * FROM UCHET1 INDEXED BY UCHET1_l ORDER BY " + pipe);
    SqliteStatement countAll(db, "SELECT count(*) FROM UCHET1");
    SqliteStatement countRange(db, "SELECT count(*) FROM UCHET1 WHERE " + key + " BETWEEN ? AND ?");
    // A record number in key order is the count of keys up to and including the one asked for:
    // with keys 2, 5 and 9, key 5 is record 2.
    SqliteStatement recno(db, "SELECT count(*) FROM UCHET1 WHERE " + key + " <= ?");
    SqliteStatement seek(db, "SELECT * FROM UCHET1 WHERE " + key + " = ?");
    SqliteStatement update(db, "UPDATE UCHET1 SET " + meterNumber + " = ? WHERE " + key + " = ?");
    SqliteStatement walkKey(db, "SELECT * FROM UCHET1 ORDER BY " + key);

    // Restarted after the connection is open and the statements are prepared, so that neither
    // counts in the walk.
    timer.Restart();
    std::int64_t walked = 0;
    std::int64_t sum = walk(walkPipe, walked);
    timer.Print("walk");
    PrintFact("walk-sum", std::to_string(walked) + " rows " + std::to_string(sum));

    timer.Restart();
    sum = 0;
    for (long i = 0; i < run.counts; ++i) sum += oneNumber(countAll);
    timer.Print("count-all");
    PrintFact("count-all-sum", std::to_string(sum));

    // Both ends are bound anew for each call. BETWEEN includes its two ends, as the pairs from
    // CountRangeKeys do.
    auto countBetween = [&](std::pair<std::int64_t, std::int64_t> keys) {
        sqlite3_bind_int64(*countRange, 1, keys.first);
        sqlite3_bind_int64(*countRange, 2, keys.second);
        return oneNumber(countRange);
    };
    timer.Restart();
    sum = 0;
    // The argument 0 is fixed, so the same range is counted in each repetition: with 100000 rows,
    // keys 1 to 10000.
    for (long i = 0; i < run.counts; ++i) sum += countBetween(CountRangeKeys(0, run.table.rows));
    timer.Print("count-range");
    PrintFact("count-range-sum", std::to_string(sum));

    timer.Restart();
    sum = 0;
    // Here the range moves with `i` and wraps round: with 100000 rows, i = 1 starts at key 7920,
    // and i = 12 at 1 + 95028 % 90001 = 5028.
    for (long i = 0; i < run.counts; ++i) sum += countBetween(CountRangeKeys(i, run.table.rows));
    timer.Print("count-ranges");
    PrintFact("count-ranges-sum", std::to_string(sum));

    timer.Restart();
    sum = 0;
    for (std::int64_t k : LookupKeys(run.recnos, run.table.rows)) {
        sqlite3_bind_int64(*recno, 1, k);
        sum += oneNumber(recno);
    }
    timer.Print("recno");
    PrintFact("recno-sum", std::to_string(sum));

    // The cursor's two ways of finding a key both come down to this one
    // statement.
    const std::vector<std::int64_t> seekKeys = LookupKeys(run.seeks, run.table.rows);
    // The same keys run twice under two step names, so the two sums are equal on this side, and
    // the workload can compare each with the engine's own step.
    for (const char* step : {"seek", "locate"}) {
        timer.Restart();
        sum = 0;
        for (std::int64_t k : seekKeys) {
            sqlite3_bind_int64(*seek, 1, k);
            if (!seek.Step()) throw std::runtime_error("key not found: " + std::to_string(k));
            sum += UchetSqliteChecksum(*seek);
            seek.Done();
        }
        timer.Print(step);
        PrintFact(std::string(step) + "-sum", std::to_string(sum));
    }

    const std::vector<std::int64_t> postKeys = LookupKeys(run.posts, run.table.rows);
    // The two passes write different values, for key 10 first 71 and then 72, so the second pass
    // changes the records again. A value depends on key and pass alone, so a key that comes up
    // twice in `postKeys` gets the same value.
    for (const int pass : {1, 2}) {
        SqliteBatches batches(db, pass == 1 ? 1 : run.table.batch);
        timer.Restart();
        for (std::int64_t k : postKeys) {
            batches.Before();
            sqlite3_bind_int64(*update, 1, PostedValue(k, pass));
            sqlite3_bind_int64(*update, 2, k);
            update.Step();
            // sqlite3_changes counts the rows the UPDATE matched, even where the new value equals
            // the old one, so anything but 1 means that the key did not pick out exactly one
            // record.
            if (sqlite3_changes(db.Handle()) != 1) throw std::runtime_error("update missed");
            update.Done();
            batches.After();
        }
        // Finish() comes before the print, so that its work counts in the step's time.
        batches.Finish();
        timer.Print(pass == 1 ? "post-each" : "post-batch");
    }

    // This walk is untimed. It reads the table after both post passes, so an edit that one side
    // lost or wrote differently shows up in final-sum.
    walked = 0;
    sum = walk(walkKey, walked);
    PrintFact("final-sum", std::to_string(walked) + " rows " + std::to_string(sum));
}

}  // namespace kvarnis::bench
