// The SQLite side of table-sqlite: the same UCHET1 rows in an SQLite table
// with the same three indexes (uchet_sqlite_db.h says how it is set up).

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/side_process.h"
#include "bench/uchet_rows.h"
#include "bench/uchet_sides.h"
#include "bench/uchet_sqlite_db.h"

namespace kvarnis::bench {

const char* SqliteVersion() { return sqlite3_libversion(); }

void RunUchetSqliteSide(const UchetRun& run) {
    const UchetRowMaker maker(TextEncoding::Utf8);
    const std::vector<std::int64_t> keys = LookupKeys(run.lookups, run.rows);
    SqliteDatabase db(run.file);
    CreateUchetSqliteTable(db, run);
    PrintFact("cache-pages", std::to_string(run.cachePages));

    const std::string key = SqliteColumnName(UchetKeyColumn());
    const std::string pipe = SqliteColumnName(UchetPipeColumn());
    SqliteStatement lookup(db, "SELECT * FROM UCHET1 WHERE " + key + " = ?");
    SqliteStatement walk(db, "SELECT * FROM UCHET1 INDEXED BY UCHET1_l ORDER BY " + pipe);
    SqliteStatement update(db, "UPDATE UCHET1 SET " + pipe + " = ? WHERE " + key + " = ?");
    SqliteStatement remove(db, "DELETE FROM UCHET1 WHERE " + key + " = ?");
    SqliteBatches batches(db, run.batch);

    StepTimer timer;
    InsertUchetSqliteRows(db, run, maker);
    timer.Print("insert");
    db.Exec("PRAGMA wal_checkpoint");
    PrintFact("file-bytes", std::to_string(std::filesystem::file_size(run.file)));

    timer.Restart();
    std::int64_t sum = 0;
    for (std::int64_t k : keys) {
        sqlite3_bind_int64(*lookup, 1, k);
        if (!lookup.Step()) throw std::runtime_error("key not found: " + std::to_string(k));
        sum += UchetSqliteChecksum(*lookup);
        lookup.Done();
    }
    timer.Print("lookup");
    PrintFact("lookup-sum", std::to_string(sum));

    timer.Restart();
    std::int64_t walked = 0;
    sum = 0;
    while (walk.Step()) {
        sum += UchetSqliteChecksum(*walk);
        ++walked;
    }
    walk.Done();
    timer.Print("index-walk");
    PrintFact("walk-sum", std::to_string(walked) + " rows " + std::to_string(sum));

    timer.Restart();
    for (long id = 10; id <= run.rows; id += 10) {
        const std::string name = maker.PipeName(id, 1);
        batches.Before();
        sqlite3_bind_text(*update, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(*update, 2, id);
        update.Step();
        if (sqlite3_changes(db.Handle()) != 1) throw std::runtime_error("update missed");
        update.Done();
        batches.After();
    }
    batches.Finish();
    timer.Print("update");

    timer.Restart();
    for (long id = 1; id <= run.rows; ++id) {
        batches.Before();
        sqlite3_bind_int64(*remove, 1, id);
        remove.Step();
        if (sqlite3_changes(db.Handle()) != 1) throw std::runtime_error("delete missed");
        remove.Done();
        batches.After();
    }
    batches.Finish();
    timer.Print("delete");
    SqliteStatement count(db, "SELECT count(*) FROM UCHET1");
    count.Step();
    PrintFact("rows-left", std::to_string(sqlite3_column_int64(*count, 0)));
}

}  // namespace kvarnis::bench
