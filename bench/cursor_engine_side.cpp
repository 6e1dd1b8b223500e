// The engine side of cursor-sqlite: UCHET1 built through the storage layer,
// then reached the way a dataset reaches it: a session on the file and a
// cursor on the table.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/cursor_sides.h"
#include "bench/side_process.h"
#include "bench/uchet_engine_table.h"
#include "bench/uchet_rows.h"
#include "dbengine/access/cursor/abs_session.h"
#include "dbengine/access/cursor/local_cursor.h"

namespace kvarnis::bench {

namespace {
using namespace kvarnis::engine;

TABSVariant number(std::int64_t n) {
    TABSVariant value(StorageType::Largeint);
    value.SetLargeint(n);
    return value;
}

TABSRangeBound bound(std::int64_t key) { return TABSRangeBound{{number(key)}, false}; }

// A session connected to the benchmark's file and a cursor open on UCHET1.
class CursorSide {
  public:
    explicit CursorSide(const CursorRun& run) : run_(run) {
        session_.databaseName = "Bench";
        session_.fileName = run.table.file;
        session_.Connect();
        // Flushing as the SQLite side does: none unless the run syncs.
        session_.Database().PageManager().SetDurability(run.table.sync ? Durability::Full : Durability::Off);
        if (run.table.cachePages > 0)
            session_.Database().PageManager().SetCacheCapacity(
                static_cast<std::size_t>(run.table.cachePages));
        cursor_ = std::make_unique<TABSLocalCursor>(session_, kUchetTableName);
        cursor_->OpenTable();
        buffer_.resize(static_cast<std::size_t>(cursor_->RecordBufferSize()));
    }
    ~CursorSide() {
        cursor_.reset();
        session_.Disconnect();
    }

    TABSLocalCursor& Cursor() { return *cursor_; }
    std::size_t CacheCapacity() { return session_.Database().PageManager().CacheCapacity(); }

    // The checksum of the record in the buffer.
    std::int64_t Checksum() const { return UchetRecordChecksum(cursor_->Layout(), buffer_.data()); }

    // Reads the current record into the buffer.
    void ReadCurrent() {
        if (cursor_->GetRecord(TABSGetMode::Current, buffer_.data()) != cgrOk)
            throw std::runtime_error("the current record cannot be read");
    }

    // Every record of the active order from the start, each read: their
    // checksums added up; `rows` counts them.
    std::int64_t Walk(std::int64_t& rows) {
        std::int64_t sum = 0;
        cursor_->First();
        while (cursor_->GetRecord(TABSGetMode::Next, buffer_.data()) == cgrOk) {
            sum += Checksum();
            ++rows;
        }
        return sum;
    }

    // Positions on the record with key `key` (the key index active), reads
    // it and changes its meter number to `value`, as a dataset's edit and
    // post do.
    void Post(std::int64_t key, std::int64_t value) {
        if (!cursor_->KeySearch({number(key)}, false))
            throw std::runtime_error("key not found: " + std::to_string(key));
        ReadCurrent();
        if (cursor_->BeginEdit(buffer_.data()) != erOk)
            throw std::runtime_error("edit refused: " + std::to_string(key));
        cursor_->SetFieldValue(buffer_.data(), UchetMeterNumberColumn(), number(value));
        if (cursor_->Post(buffer_.data(), false) != erOk)
            throw std::runtime_error("post refused: " + cursor_->LastMessage());
    }

    // After each post of a run outside transactions: the file synced when
    // the run asks for it.
    void FlushIfSynced() {
        if (run_.table.sync) session_.Database().PageManager().Flush();
    }
    TABSLocalSession& Session() { return session_; }

  private:
    const CursorRun& run_;
    TABSLocalSession session_;
    std::unique_ptr<TABSLocalCursor> cursor_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace

void RunCursorEngineSide(const CursorRun& run) {
    StepTimer timer;
    BuildUchetEngineFile(run.table);
    timer.Print("build");
    PrintFact("file-bytes", std::to_string(std::filesystem::file_size(run.table.file)));

    CursorSide side(run);
    TABSLocalCursor& cursor = side.Cursor();
    PrintFact("cache-pages", std::to_string(side.CacheCapacity()));

    timer.Restart();
    cursor.SetIndexName(kUchetPipeIndex);
    std::int64_t walked = 0;
    std::int64_t sum = side.Walk(walked);
    timer.Print("walk");
    PrintFact("walk-sum", std::to_string(walked) + " rows " + std::to_string(sum));

    cursor.SetIndexName(kUchetKeyIndex);
    timer.Restart();
    sum = 0;
    for (long i = 0; i < run.counts; ++i) sum += cursor.RecordCount();
    timer.Print("count-all");
    PrintFact("count-all-sum", std::to_string(sum));

    timer.Restart();
    const auto [lo, hi] = CountRangeKeys(0, run.table.rows);
    cursor.SetRange(bound(lo), bound(hi));
    sum = 0;
    for (long i = 0; i < run.counts; ++i) sum += cursor.RecordCount();
    timer.Print("count-range");
    PrintFact("count-range-sum", std::to_string(sum));

    timer.Restart();
    sum = 0;
    for (long i = 0; i < run.counts; ++i) {
        const auto [from, to] = CountRangeKeys(i, run.table.rows);
        cursor.SetRange(bound(from), bound(to));
        sum += cursor.RecordCount();
    }
    timer.Print("count-ranges");
    PrintFact("count-ranges-sum", std::to_string(sum));
    cursor.ClearRange();

    timer.Restart();
    sum = 0;
    for (std::int64_t key : LookupKeys(run.recnos, run.table.rows)) {
        if (!cursor.KeySearch({number(key)}, false))
            throw std::runtime_error("key not found: " + std::to_string(key));
        sum += cursor.GetRecNo();
    }
    timer.Print("recno");
    PrintFact("recno-sum", std::to_string(sum));

    const std::vector<std::int64_t> seekKeys = LookupKeys(run.seeks, run.table.rows);
    timer.Restart();
    sum = 0;
    for (std::int64_t key : seekKeys) {
        if (!cursor.KeySearch({number(key)}, false))
            throw std::runtime_error("key not found: " + std::to_string(key));
        side.ReadCurrent();
        sum += side.Checksum();
    }
    timer.Print("seek");
    PrintFact("seek-sum", std::to_string(sum));

    timer.Restart();
    const std::string keyField = cursor.FieldName(UchetKeyColumn());
    sum = 0;
    for (std::int64_t key : seekKeys) {
        if (!cursor.Locate(keyField, {number(key)}, false, false))
            throw std::runtime_error("key not located: " + std::to_string(key));
        side.ReadCurrent();
        sum += side.Checksum();
    }
    timer.Print("locate");
    PrintFact("locate-sum", std::to_string(sum));

    const std::vector<std::int64_t> postKeys = LookupKeys(run.posts, run.table.rows);
    timer.Restart();
    for (std::int64_t key : postKeys) {
        side.Post(key, PostedValue(key, 1));
        side.FlushIfSynced();
    }
    timer.Print("post-each");

    timer.Restart();
    TABSLocalSession& session = side.Session();
    long pending = 0;
    for (std::int64_t key : postKeys) {
        if (pending == 0) session.StartTransaction();
        side.Post(key, PostedValue(key, 2));
        if (++pending == run.table.batch) {
            session.Commit(run.table.sync);
            pending = 0;
        }
    }
    if (pending > 0) session.Commit(run.table.sync);
    timer.Print("post-batch");

    walked = 0;
    sum = side.Walk(walked);
    PrintFact("final-sum", std::to_string(walked) + " rows " + std::to_string(sum));
}

}  // namespace kvarnis::bench
