// The SQLite side of table-sqlite: the same UCHET1 rows in an SQLite table
// with the same three indexes. The rows live in SQLite's rowid table and the
// key "ID" has an index of its own, as the engine keeps records in record
// pages and every index in a B-tree of its own.
//
// Durability is set to match the engine's: the engine writes a commit's pages
// in place with no journal and syncs only when asked, so SQLite runs with the
// journal mode of the run (OFF unless told) and synchronous OFF, or FULL when
// the run syncs. The engine in single-user mode holds the file for itself, so
// SQLite takes locking_mode EXCLUSIVE. Both sides get the same page cache.

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/side_process.h"
#include "bench/uchet_rows.h"
#include "bench/uchet_sides.h"

namespace kvarnis::bench {

namespace {


std::string quoted(const std::string& name) { return "\"" + name + "\""; }

class Database {
  public:
    explicit Database(const std::string& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) fail("open");
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + text);
        }
    }
    sqlite3* Handle() { return db_; }
    [[noreturn]] void fail(const std::string& what) {
        throw std::runtime_error(what + ": " + sqlite3_errmsg(db_));
    }

  private:
    sqlite3* db_ = nullptr;
};

class Statement {
  public:
    Statement(Database& db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
            db.fail(sql);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* operator*() { return stmt_; }
    // One step; true while a row is there.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) db_.fail("step");
        return false;
    }
    void Done() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

  private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

std::string createTableSql() {
    std::string sql = "CREATE TABLE UCHET1 (";
    const auto& columns = UchetColumns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c) sql += ", ";
        sql += quoted(columns[c].name);
        sql += columns[c].type == schema::FieldType::String ? " TEXT" : " INTEGER";
        if (static_cast<int>(c) == UchetKeyColumn()) sql += " NOT NULL";
    }
    return sql + ")";
}

std::string columnName(int column) {
    return quoted(UchetColumns()[static_cast<std::size_t>(column)].name);
}

// Numbers and text lengths of the current row, as the engine side adds them.
std::int64_t rowChecksum(sqlite3_stmt* stmt) {
    std::int64_t sum = 0;
    const auto& columns = UchetColumns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int i = static_cast<int>(c);
        if (columns[c].type == schema::FieldType::String) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            const int bytes = sqlite3_column_bytes(stmt, i);
            if (text) sum += CountCharacters(text, static_cast<std::size_t>(bytes), TextEncoding::Utf8);
        } else {
            sum += sqlite3_column_int64(stmt, i);
        }
    }
    return sum;
}

void bindRow(sqlite3_stmt* stmt, const UchetRow& row) {
    const auto& columns = UchetColumns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int i = static_cast<int>(c) + 1;
        if (columns[c].type == schema::FieldType::String) {
            sqlite3_bind_text(stmt, i, row.texts[c].data(), static_cast<int>(row.texts[c].size()),
                              SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(stmt, i, row.numbers[c]);
        }
    }
}

// Transactions of `batch` changes, or autocommit when batch is 1.
class Batches {
  public:
    Batches(Database& db, long batch) : db_(db), batch_(batch) {}
    void Before() {
        if (batch_ > 1 && pending_ == 0) db_.Exec("BEGIN");
    }
    void After() {
        if (batch_ > 1 && ++pending_ == batch_) Finish();
    }
    void Finish() {
        if (batch_ > 1 && pending_ > 0) db_.Exec("COMMIT");
        pending_ = 0;
    }

  private:
    Database& db_;
    long batch_;
    long pending_ = 0;
};

}  // namespace

const char* SqliteVersion() { return sqlite3_libversion(); }

void RunUchetSqliteSide(const UchetRun& run) {
    const UchetRowMaker maker(TextEncoding::Utf8);
    const std::vector<std::int64_t> keys = LookupKeys(run.lookups, run.rows);
    UchetRow row;
    Database db(run.file);
    db.Exec("PRAGMA page_size = 4096");
    db.Exec("PRAGMA journal_mode = " + run.journal);
    db.Exec(std::string("PRAGMA synchronous = ") + (run.sync ? "FULL" : "OFF"));
    db.Exec("PRAGMA locking_mode = EXCLUSIVE");
    if (run.cachePages > 0) db.Exec("PRAGMA cache_size = -" + std::to_string(run.cachePages * 4));
    db.Exec(createTableSql());
    db.Exec("CREATE UNIQUE INDEX UCHET1_ID ON UCHET1(" + columnName(UchetKeyColumn()) + ")");
    db.Exec("CREATE INDEX UCHET1_l ON UCHET1(" + columnName(UchetPipeColumn()) + ")");
    db.Exec("CREATE INDEX UCHET1_e ON UCHET1(" + columnName(UchetKindColumn()) + ")");
    PrintFact("cache-pages", std::to_string(run.cachePages));

    std::string placeholders;
    for (std::size_t c = 0; c < UchetColumns().size(); ++c) placeholders += c ? ", ?" : "?";
    Statement insert(db, "INSERT INTO UCHET1 VALUES (" + placeholders + ")");
    const std::string key = columnName(UchetKeyColumn());
    const std::string pipe = columnName(UchetPipeColumn());
    Statement lookup(db, "SELECT * FROM UCHET1 WHERE " + key + " = ?");
    Statement walk(db, "SELECT * FROM UCHET1 INDEXED BY UCHET1_l ORDER BY " + pipe);
    Statement update(db, "UPDATE UCHET1 SET " + pipe + " = ? WHERE " + key + " = ?");
    Statement remove(db, "DELETE FROM UCHET1 WHERE " + key + " = ?");
    Batches batches(db, run.batch);

    StepTimer timer;
    for (long id = 1; id <= run.rows; ++id) {
        maker.Fill(id, 0, row);
        batches.Before();
        bindRow(*insert, row);
        insert.Step();
        insert.Done();
        batches.After();
    }
    batches.Finish();
    timer.Print("insert");
    db.Exec("PRAGMA wal_checkpoint");
    PrintFact("file-bytes", std::to_string(std::filesystem::file_size(run.file)));

    timer.Restart();
    std::int64_t sum = 0;
    for (std::int64_t k : keys) {
        sqlite3_bind_int64(*lookup, 1, k);
        if (!lookup.Step()) throw std::runtime_error("key not found: " + std::to_string(k));
        sum += rowChecksum(*lookup);
        lookup.Done();
    }
    timer.Print("lookup");
    PrintFact("lookup-sum", std::to_string(sum));

    timer.Restart();
    std::int64_t walked = 0;
    sum = 0;
    while (walk.Step()) {
        sum += rowChecksum(*walk);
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
    Statement count(db, "SELECT count(*) FROM UCHET1");
    count.Step();
    PrintFact("rows-left", std::to_string(sqlite3_column_int64(*count, 0)));
}

}  // namespace kvarnis::bench
