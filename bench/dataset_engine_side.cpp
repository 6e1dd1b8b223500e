// The engine side of dataset-sqlite: UCHET1 built through the storage layer,
// then reached as a table object of the registers page reaches it: a session
// on the file and a cursor on the table, with the filter expression and
// Locate of a dataset.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/dataset_sides.h"
#include "bench/side_process.h"
#include "bench/uchet_engine_table.h"
#include "bench/uchet_rows.h"
#include "dbengine/access/cursor/abs_session.h"
#include "dbengine/access/cursor/local_cursor.h"
#include "platform/os/code_page.h"

namespace kvarnis::bench {

namespace {
using namespace kvarnis::engine;

TABSVariant number(std::int64_t n) {
    TABSVariant value(StorageType::Largeint);
    value.SetLargeint(n);
    return value;
}

TABSVariant ansiText(const std::string& text) {
    TABSVariant value(StorageType::AnsiString);
    value.SetString(text);
    return value;
}

// What both sides read of a record: its key and the characters of its
// pipeline name.
std::int64_t keyAndPipe(const TABSLocalCursor& cursor, const std::vector<std::uint8_t>& buffer) {
    std::int64_t sum = cursor.GetFieldValue(buffer.data(), UchetKeyColumn()).AsLargeint();
    const TABSVariant pipe = cursor.GetFieldValue(buffer.data(), UchetPipeColumn());
    if (!pipe.IsNull()) sum += CountCharacters(pipe.AsString(), TextEncoding::Ansi);
    return sum;
}

// Every record the cursor shows from the first: the key and the characters
// of the pipeline name of each added up; `rows` counts them.
std::int64_t walkShown(TABSLocalCursor& cursor, std::vector<std::uint8_t>& buffer,
                       std::int64_t& rows) {
    std::int64_t sum = 0;
    cursor.First();
    while (cursor.GetRecord(TABSGetMode::Next, buffer.data()) == cgrOk) {
        sum += keyAndPipe(cursor, buffer);
        ++rows;
    }
    return sum;
}

// Locates each value in `field` and adds up what is read of the records found.
std::int64_t locateEach(TABSLocalCursor& cursor, std::vector<std::uint8_t>& buffer, int field,
                        const std::vector<TABSVariant>& values) {
    const std::string name = cursor.FieldName(field);
    std::int64_t sum = 0;
    for (const TABSVariant& value : values) {
        if (!cursor.Locate(name, {value}, false, false))
            throw std::runtime_error("a value was not located in " + os::ansiToUtf8(name));
        if (cursor.GetRecord(TABSGetMode::Current, buffer.data()) != cgrOk)
            throw std::runtime_error("the located record cannot be read");
        sum += keyAndPipe(cursor, buffer);
    }
    return sum;
}

void uchetSteps(const DatasetRun& run) {
    TABSLocalSession session;
    session.databaseName = "Bench";
    session.fileName = run.table.file;
    session.Connect();
    session.Database().PageManager().SetCacheCapacity(
        static_cast<std::size_t>(run.table.cachePages));
    TABSLocalCursor cursor(session, kUchetTableName);
    cursor.OpenTable();
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(cursor.RecordBufferSize()));

    StepTimer timer;
    for (const auto& [step, text] : {std::pair{"filter-scan", FilterScanText()},
                                     std::pair{"filter-index", FilterIndexText()}}) {
        timer.Restart();
        cursor.SetFilterExpression(os::utf8ToAnsi(text), false, true);
        std::int64_t rows = 0;
        const std::int64_t sum = walkShown(cursor, buffer, rows);
        timer.Print(step);
        PrintFact(std::string(step) + "-sum",
                  std::to_string(rows) + " rows " + std::to_string(sum));
    }
    cursor.ClearFilterExpression();

    const UchetRowMaker maker(TextEncoding::Ansi);
    std::vector<TABSVariant> pipes, meters;
    for (std::int64_t key : LookupKeys(run.locates, run.table.rows))
        pipes.push_back(ansiText(maker.PipeName(key, 0)));
    UchetRow row;
    for (std::int64_t key : LookupKeys(run.scans, run.table.rows)) {
        maker.Fill(key, 0, row);
        meters.push_back(number(row.numbers[static_cast<std::size_t>(UchetMeterNumberColumn())]));
    }
    timer.Restart();
    std::int64_t sum = locateEach(cursor, buffer, UchetPipeColumn(), pipes);
    timer.Print("locate-index");
    PrintFact("locate-index-sum", std::to_string(sum));
    timer.Restart();
    sum = locateEach(cursor, buffer, UchetMeterNumberColumn(), meters);
    timer.Print("locate-scan");
    PrintFact("locate-scan-sum", std::to_string(sum));
}

// One open of the subdivision database as the registers page makes it: the
// database, then a table object per name, each open on its first record.
// Answers the number of records read (one per non-empty table).
std::int64_t openSubdivision(const DatasetRun& run, const std::vector<std::string>& tables) {
    TABSLocalSession session;
    session.databaseName = "Subdivision";
    session.fileName = os::utf8ToAnsi(run.openFile);  // engine file names are ANSI
    session.Connect();
    std::int64_t records = 0;
    {
        std::vector<std::unique_ptr<TABSLocalCursor>> objects;
        std::vector<std::uint8_t> buffer;
        for (const std::string& name : tables) {
            auto& cursor = objects.emplace_back(std::make_unique<TABSLocalCursor>(session, name));
            cursor->OpenTable();
            buffer.resize(static_cast<std::size_t>(cursor->RecordBufferSize()));
            cursor->First();
            if (cursor->GetRecord(TABSGetMode::Next, buffer.data()) == cgrOk) {
                ++records;
                cursor->FreeRecordBuffer(buffer.data());
            }
        }
    }
    session.Disconnect();
    return records;
}

void openSteps(const DatasetRun& run) {
    std::vector<std::string> tables;
    for (const std::string& name : RegisterPageObjects()) tables.push_back(os::utf8ToAnsi(name));
    PrintFact("objects", std::to_string(tables.size()));
    StepTimer timer;
    const std::int64_t records = openSubdivision(run, tables);
    timer.Print("open-first");
    PrintFact("open-records", std::to_string(records));
    timer.Restart();
    for (long i = 0; i < run.opens; ++i) openSubdivision(run, tables);
    timer.Print("open-all");
}

}  // namespace

void RunDatasetEngineSide(const DatasetRun& run) {
    StepTimer timer;
    {
        UchetEngineTable table(run.table);
        table.InsertAll(UchetRowMaker(TextEncoding::Ansi));
    }
    timer.Print("build");
    uchetSteps(run);
    openSteps(run);
}

}  // namespace kvarnis::bench
