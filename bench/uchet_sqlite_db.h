#pragma once
// What the SQLite sides of the storage workloads share: an open connection and
// prepared statements that raise on failure, transactions of BATCH changes,
// and the UCHET1 table with the same rows and indexes as the engine's.
//
// Durability is set to match the engine's: the engine writes a commit's pages
// in place with no journal and syncs only when asked, so SQLite runs with the
// journal mode of the run (OFF unless told) and synchronous OFF, or FULL when
// the run syncs. The engine in single-user mode holds the file for itself, so
// SQLite takes locking_mode EXCLUSIVE. Both sides get the same page cache.
//
// The rows live in SQLite's rowid table and the key "ID" has an index of its
// own (UCHET1_ID), as the engine keeps records in record pages and every
// index in a B-tree of its own; UCHET1_l is on the pipeline name and UCHET1_e
// on the meter kind.

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "bench/uchet_rows.h"
#include "bench/uchet_sides.h"

namespace kvarnis::bench {

class SqliteDatabase {
  public:
    explicit SqliteDatabase(const std::string& file);
    ~SqliteDatabase() { sqlite3_close(db_); }
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void Exec(const std::string& sql);
    sqlite3* Handle() { return db_; }
    [[noreturn]] void Fail(const std::string& what);

  private:
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
  public:
    SqliteStatement(SqliteDatabase& db, const std::string& sql);
    ~SqliteStatement() { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* operator*() { return stmt_; }
    // One step; true while a row is there.
    bool Step();
    // Resets the statement and clears its bindings for the next run.
    void Done();

  private:
    SqliteDatabase& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Transactions of `batch` changes, or autocommit when batch is 1: Before
// and After go round every change, Finish commits what is left.
class SqliteBatches {
  public:
    SqliteBatches(SqliteDatabase& db, long batch) : db_(db), batch_(batch) {}
    void Before();
    void After();
    void Finish();

  private:
    SqliteDatabase& db_;
    long batch_;
    long pending_ = 0;
};

// A column's name quoted for SQL.
std::string SqliteColumnName(int column);

// Sets the run's page size (for a new file), journal mode, synchronous mode,
// exclusive locking and page cache on a connection.
void ConfigureUchetSqlite(SqliteDatabase& db, const UchetRun& run);

// Configures the connection, then creates UCHET1 and its three indexes, empty.
void CreateUchetSqliteTable(SqliteDatabase& db, const UchetRun& run);

// Inserts rows 1..run.rows in key order in transactions of run.batch rows.
void InsertUchetSqliteRows(SqliteDatabase& db, const UchetRun& run, const UchetRowMaker& maker);

// The build step of the workloads that time what comes after it: creates
// run.file with UCHET1 holding rows 1..run.rows (UTF-8 texts) on a
// connection of its own, closed before it returns.
void BuildUchetSqliteFile(const UchetRun& run);

// Numbers and text lengths (in characters) of the current row of a
// SELECT * on UCHET1, as the engine side adds them up.
std::int64_t UchetSqliteChecksum(sqlite3_stmt* stmt);

}  // namespace kvarnis::bench
