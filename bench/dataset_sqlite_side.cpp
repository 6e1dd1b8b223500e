// The SQLite side of dataset-sqlite: UCHET1 set up as table-sqlite sets it
// up (uchet_sqlite_db.h), the filters as WHERE clauses, Locate as SELECT *
// ... WHERE ... LIMIT 1, and the subdivision database as a file with the
// same tables, indexes and rows, opened with a statement per page object.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/dataset_sides.h"
#include "bench/side_process.h"
#include "bench/uchet_rows.h"
#include "bench/uchet_sqlite_db.h"
#include "dbengine/access/cursor/abs_session.h"
#include "dbengine/access/cursor/local_cursor.h"
#include "platform/os/code_page.h"
#include "registry/schema/schema.h"

namespace kvarnis::bench {

namespace {

std::string sqlName(std::string_view name) { return "\"" + std::string(name) + "\""; }

// What both sides read of a row of a SELECT whose first column is the key:
// the key and the characters of the pipeline name in column `pipe`.
std::int64_t keyAndPipe(sqlite3_stmt* s, int pipe) {
    std::int64_t sum = sqlite3_column_int64(s, 0);
    if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, pipe)))
        sum += CountCharacters(text, static_cast<std::size_t>(sqlite3_column_bytes(s, pipe)),
                               TextEncoding::Utf8);
    return sum;
}

// Locates each bound value with `statement` (SELECT *) and adds up what is
// read of the rows found.
template <typename Bind>
std::int64_t locateEach(SqliteStatement& statement, long count, Bind bind) {
    std::int64_t sum = 0;
    for (long i = 0; i < count; ++i) {
        bind(*statement, i);
        if (!statement.Step()) throw std::runtime_error("a value was not located");
        sum += keyAndPipe(*statement, UchetPipeColumn());
        statement.Done();
    }
    return sum;
}

void uchetSteps(const DatasetRun& run) {
    SqliteDatabase db(run.table.file);
    ConfigureUchetSqlite(db, run.table);
    const std::string key = SqliteColumnName(UchetKeyColumn());
    const std::string pipe = SqliteColumnName(UchetPipeColumn());

    StepTimer timer;
    for (const auto& [step, where] : {std::pair{"filter-scan", FilterScanWhere()},
                                      std::pair{"filter-index", FilterIndexWhere()}}) {
        timer.Restart();
        SqliteStatement select(db, "SELECT " + key + ", " + pipe + " FROM UCHET1 WHERE " + where);
        std::int64_t rows = 0, sum = 0;
        while (select.Step()) {
            sum += keyAndPipe(*select, 1);
            ++rows;
        }
        timer.Print(step);
        PrintFact(std::string(step) + "-sum",
                  std::to_string(rows) + " rows " + std::to_string(sum));
    }

    const UchetRowMaker maker(TextEncoding::Utf8);
    std::vector<std::string> pipes;
    for (std::int64_t k : LookupKeys(run.locates, run.table.rows))
        pipes.push_back(maker.PipeName(k, 0));
    std::vector<std::int64_t> meters;
    UchetRow row;
    for (std::int64_t k : LookupKeys(run.scans, run.table.rows)) {
        maker.Fill(k, 0, row);
        meters.push_back(row.numbers[static_cast<std::size_t>(UchetMeterNumberColumn())]);
    }
    SqliteStatement byPipe(db, "SELECT * FROM UCHET1 WHERE " + pipe + " = ? LIMIT 1");
    SqliteStatement byMeter(db, "SELECT * FROM UCHET1 WHERE " +
                                    SqliteColumnName(UchetMeterNumberColumn()) + " = ? LIMIT 1");
    auto bindPipe = [&](sqlite3_stmt* s, long i) {
        const std::string& text = pipes[static_cast<std::size_t>(i)];
        sqlite3_bind_text(s, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    };
    timer.Restart();
    std::int64_t sum = locateEach(byPipe, run.locates, bindPipe);
    timer.Print("locate-index");
    PrintFact("locate-index-sum", std::to_string(sum));
    timer.Restart();
    sum = locateEach(byMeter, run.scans, [&](sqlite3_stmt* s, long i) {
        sqlite3_bind_int64(s, 1, meters[static_cast<std::size_t>(i)]);
    });
    timer.Print("locate-scan");
    PrintFact("locate-scan-sum", std::to_string(sum));
    // With the engine's table sorted by the pipeline name the first match is
    // the same row: the statement stays the same.
    timer.Restart();
    sum = locateEach(byPipe, run.locates, bindPipe);
    timer.Print("locate-sorted");
    PrintFact("locate-sorted-sum", std::to_string(sum));
}

// Binds one engine value in SQLite's closest form: integers and dates as
// integers (dates as day numbers), date-times as day numbers with the time
// as a fraction, reals as reals, texts as UTF-8.
void bindValue(sqlite3_stmt* s, int i, const engine::TABSVariant& v) {
    using engine::StorageType;
    if (v.IsNull()) {
        sqlite3_bind_null(s, i);
        return;
    }
    switch (v.type()) {
        case StorageType::Date:
            sqlite3_bind_int64(s, i, v.AsDate());
            return;
        case StorageType::DateTime: {
            const engine::EngineDateTime dt = v.AsDateTime();
            sqlite3_bind_double(s, i, dt.date + dt.time / 86400000.0);
            return;
        }
        case StorageType::Single:
        case StorageType::Double:
        case StorageType::Extended:
        case StorageType::Currency:
            sqlite3_bind_double(s, i, v.AsDouble());
            return;
        case StorageType::AnsiString:
        case StorageType::FixedAnsiString:
        case StorageType::Memo: {
            const std::string text = os::ansiToUtf8(v.AsString());
            sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            return;
        }
        default:
            sqlite3_bind_int64(s, i, v.AsLargeint());
            return;
    }
}

}  // namespace

void WriteSqliteSubdivision(const std::string& engineFile, const std::string& sqliteFile) {
    SqliteDatabase db(sqliteFile);
    db.Exec("PRAGMA journal_mode=OFF");
    db.Exec("PRAGMA synchronous=OFF");
    db.Exec("BEGIN");
    engine::TABSLocalSession session;
    session.databaseName = "Subdivision";
    session.fileName = os::utf8ToAnsi(engineFile);  // engine file names are ANSI
    session.Connect();
    for (const schema::Table* t : schema::tablesOf(schema::Database::Template)) {
        std::string sql = "CREATE TABLE " + sqlName(t->name) + " (";
        std::string insert = "INSERT INTO " + sqlName(t->name) + " VALUES (";
        for (std::size_t i = 0; i < t->fields.size(); ++i) {
            const schema::Field& f = t->fields[i];
            sql += (i ? ", " : "") + sqlName(f.name) +
                   (f.type == schema::FieldType::String ? " TEXT" : " INTEGER");
            insert += i ? ", ?" : "?";
        }
        db.Exec(sql + ")");
        for (const schema::Index& ix : t->indexes) {
            std::string columns;
            for (std::string_view name : schema::splitNames(ix.fields))
                columns += (columns.empty() ? "" : ", ") + sqlName(name);
            db.Exec(
                std::string(ix.unique || ix.primary ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                sqlName(std::string(t->name) + "_" + std::string(ix.name)) + " ON " +
                sqlName(t->name) + " (" + columns + ")");
        }
        engine::TABSLocalCursor cursor(session, os::utf8ToAnsi(t->name));
        cursor.OpenTable();
        SqliteStatement add(db, insert + ")");
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(cursor.RecordBufferSize()));
        cursor.First();
        while (cursor.GetRecord(engine::TABSGetMode::Next, buffer.data()) == engine::cgrOk) {
            for (int i = 0; i < cursor.FieldCount(); ++i)
                bindValue(*add, i + 1, cursor.GetFieldValue(buffer.data(), i));
            cursor.FreeRecordBuffer(buffer.data());
            add.Step();
            add.Done();
        }
    }
    session.Disconnect();
    db.Exec("COMMIT");
}

namespace {

// One open of the subdivision database: a connection and a statement per
// page object, each stepped to its first row. Answers the rows read.
std::int64_t openSubdivision(const std::string& file, const std::vector<std::string>& tables) {
    SqliteDatabase db(file);
    std::vector<std::unique_ptr<SqliteStatement>> objects;
    std::int64_t records = 0;
    for (const std::string& name : tables) {
        auto& statement = objects.emplace_back(
            std::make_unique<SqliteStatement>(db, "SELECT * FROM " + sqlName(name)));
        records += statement->Step();
    }
    return records;
}

void openSteps(const DatasetRun& run) {
    const std::string& file = run.openFile;
    const std::vector<std::string> tables = RegisterPageObjects();
    PrintFact("objects", std::to_string(tables.size()));
    StepTimer timer;
    const std::int64_t records = openSubdivision(file, tables);
    timer.Print("open-first");
    PrintFact("open-records", std::to_string(records));
    timer.Restart();
    for (long i = 0; i < run.opens; ++i) openSubdivision(file, tables);
    timer.Print("open-all");
}

}  // namespace

void RunDatasetSqliteSide(const DatasetRun& run) {
    StepTimer timer;
    BuildUchetSqliteFile(run.table);
    timer.Print("build");
    uchetSteps(run);
    openSteps(run);
}

}  // namespace kvarnis::bench
