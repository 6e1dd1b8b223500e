// The SQLite side of instruments-sqlite: the same counts from the copy of the
// subdivision (its tables and indexes from the schema, the index on the
// instrument's name among them), each route writing the totals back with an
// UPDATE per name inside one transaction.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/instruments_sides.h"
#include "bench/side_process.h"
#include "bench/uchet_sqlite_db.h"

namespace kvarnis::bench {

namespace {

// The rows that count: a name, and the indicator box clear (anything but the
// two checked spellings, an empty field included).
const std::string kCounted =
    "\"Наименование\" <> '' AND (\"Индикатор\" IS NULL OR \"Индикатор\" NOT IN ('Да', 'Yes'))";

struct NameRow {
    std::int64_t rowid;
    std::string name;
};

std::string columnText(sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : "";
}

// The names in their stored order, read before the first write as the
// engine side takes its bookmarks.
std::vector<NameRow> readNames(SqliteDatabase& db) {
    SqliteStatement select(db, "SELECT rowid, \"NameMarki\" FROM \"Marki\"");
    std::vector<NameRow> rows;
    while (select.Step()) rows.push_back({sqlite3_column_int64(*select, 0), columnText(*select, 1)});
    return rows;
}

class TotalWriter {
  public:
    explicit TotalWriter(SqliteDatabase& db)
        : update_(db, "UPDATE \"Marki\" SET \"Всего\" = ? WHERE rowid = ?") {}
    void Write(std::int64_t rowid, std::int64_t total) {
        sqlite3_bind_int64(*update_, 1, total);
        sqlite3_bind_int64(*update_, 2, rowid);
        update_.Step();
        update_.Done();
    }

  private:
    SqliteStatement update_;
};

// One GROUP BY over the instruments, then an UPDATE per name.
void groupBy(SqliteDatabase& db) {
    db.Exec("BEGIN");
    const std::vector<NameRow> names = readNames(db);
    std::unordered_map<std::string, std::int64_t> counts;
    {
        SqliteStatement select(db, "SELECT \"Наименование\", COUNT(*) FROM \"Instrument\" WHERE " +
                                       kCounted + " GROUP BY \"Наименование\"");
        while (select.Step()) counts.emplace(columnText(*select, 0), sqlite3_column_int64(*select, 1));
    }
    TotalWriter writer(db);
    for (const NameRow& row : names) {
        const auto found = counts.find(row.name);
        writer.Write(row.rowid, found == counts.end() ? 0 : found->second);
    }
    db.Exec("COMMIT");
}

// A COUNT(*) on the name's index and an UPDATE, for the first `limit` names.
void perName(SqliteDatabase& db, long limit) {
    db.Exec("BEGIN");
    const std::vector<NameRow> names = readNames(db);
    SqliteStatement count(db, "SELECT COUNT(*) FROM \"Instrument\" WHERE \"Наименование\" = ? AND " +
                                  kCounted);
    TotalWriter writer(db);
    long done = 0;
    for (const NameRow& row : names) {
        if (done++ >= limit) break;
        sqlite3_bind_text(*count, 1, row.name.data(), static_cast<int>(row.name.size()),
                          SQLITE_STATIC);
        count.Step();
        const std::int64_t n = row.name.empty() ? 0 : sqlite3_column_int64(*count, 0);
        count.Done();
        writer.Write(row.rowid, n);
    }
    db.Exec("COMMIT");
}

std::int64_t single(SqliteDatabase& db, const std::string& sql) {
    SqliteStatement s(db, sql);
    s.Step();
    return sqlite3_column_int64(*s, 0);
}

std::uint64_t tableHash(SqliteDatabase& db) {
    SqliteStatement select(db, "SELECT \"NameMarki\", \"Всего\" FROM \"Marki\"");
    std::uint64_t hash = 0;
    while (select.Step()) hash += NameTotalHash(columnText(*select, 0), sqlite3_column_int64(*select, 1));
    return hash;
}

void resetTotals(SqliteDatabase& db) { db.Exec("UPDATE \"Marki\" SET \"Всего\" = -1"); }

}  // namespace

void RunInstrumentsSqliteSide(const InstrumentsRun& run) {
    SqliteDatabase db(run.file);
    PrintFact("names", std::to_string(single(db, "SELECT COUNT(*) FROM \"Marki\"")));
    PrintFact("instruments", std::to_string(single(db, "SELECT COUNT(*) FROM \"Instrument\"")));

    StepTimer timer;
    groupBy(db);
    timer.Print("group-by");
    PrintFact("totals-hash", std::to_string(tableHash(db)));

    resetTotals(db);
    const long allNames = single(db, "SELECT COUNT(*) FROM \"Marki\"");
    timer.Restart();
    perName(db, allNames);
    timer.Print("per-name");
    PrintFact("per-name-hash", std::to_string(tableHash(db)));

    resetTotals(db);
    timer.Restart();
    perName(db, run.nameSteps);
    timer.Print("name-steps");
    PrintFact("steps-hash", std::to_string(tableHash(db)));
}

}  // namespace kvarnis::bench
