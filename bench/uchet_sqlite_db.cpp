#include "bench/uchet_sqlite_db.h"

#include <stdexcept>

namespace kvarnis::bench {

namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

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

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) Fail("open");
}

void SqliteDatabase::Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(sql + ": " + text);
    }
}

void SqliteDatabase::Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db_));
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
        db.Fail(sql);
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) db_.Fail("step");
    return false;
}

void SqliteStatement::Done() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void SqliteBatches::Before() {
    if (batch_ > 1 && pending_ == 0) db_.Exec("BEGIN");
}

void SqliteBatches::After() {
    if (batch_ > 1 && ++pending_ == batch_) Finish();
}

void SqliteBatches::Finish() {
    if (batch_ > 1 && pending_ > 0) db_.Exec("COMMIT");
    pending_ = 0;
}

std::string SqliteColumnName(int column) {
    return quoted(UchetColumns()[static_cast<std::size_t>(column)].name);
}

void ConfigureUchetSqlite(SqliteDatabase& db, const UchetRun& run) {
    db.Exec("PRAGMA page_size = 4096");
    db.Exec("PRAGMA journal_mode = " + run.journal);
    db.Exec(std::string("PRAGMA synchronous = ") + (run.sync ? "FULL" : "OFF"));
    db.Exec("PRAGMA locking_mode = EXCLUSIVE");
    // A negative cache_size is in KiB.
    if (run.cachePages > 0) db.Exec("PRAGMA cache_size = -" + std::to_string(run.cachePages * 4));
}

void CreateUchetSqliteTable(SqliteDatabase& db, const UchetRun& run) {
    ConfigureUchetSqlite(db, run);
    db.Exec(createTableSql());
    db.Exec("CREATE UNIQUE INDEX UCHET1_ID ON UCHET1(" + SqliteColumnName(UchetKeyColumn()) + ")");
    db.Exec("CREATE INDEX UCHET1_l ON UCHET1(" + SqliteColumnName(UchetPipeColumn()) + ")");
    db.Exec("CREATE INDEX UCHET1_e ON UCHET1(" + SqliteColumnName(UchetKindColumn()) + ")");
}

void InsertUchetSqliteRows(SqliteDatabase& db, const UchetRun& run, const UchetRowMaker& maker) {
    std::string placeholders;
    for (std::size_t c = 0; c < UchetColumns().size(); ++c) placeholders += c ? ", ?" : "?";
    SqliteStatement insert(db, "INSERT INTO UCHET1 VALUES (" + placeholders + ")");
    SqliteBatches batches(db, run.batch);
    UchetRow row;
    for (long id = 1; id <= run.rows; ++id) {
        maker.Fill(id, 0, row);
        batches.Before();
        bindRow(*insert, row);
        insert.Step();
        insert.Done();
        batches.After();
    }
    batches.Finish();
}

void BuildUchetSqliteFile(const UchetRun& run) {
    SqliteDatabase db(run.file);
    CreateUchetSqliteTable(db, run);
    InsertUchetSqliteRows(db, run, UchetRowMaker(TextEncoding::Utf8));
}

std::int64_t UchetSqliteChecksum(sqlite3_stmt* stmt) {
    std::int64_t sum = 0;
    const auto& columns = UchetColumns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int i = static_cast<int>(c);
        if (columns[c].type == schema::FieldType::String) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            const int bytes = sqlite3_column_bytes(stmt, i);
            if (text)
                sum += CountCharacters(text, static_cast<std::size_t>(bytes), TextEncoding::Utf8);
        } else {
            sum += sqlite3_column_int64(stmt, i);
        }
    }
    return sum;
}

}  // namespace kvarnis::bench
