// The engine side of dataset-sqlite: UCHET1 built through the storage layer,
// then reached as the registers page reaches it: a database component on the
// file and table components on its tables, with their Filter, Locate and
// Open.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/dataset_sides.h"
#include "bench/side_process.h"
#include "bench/uchet_engine_table.h"
#include "bench/uchet_rows.h"
#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/sessions/database_component.h"
#include "platform/os/code_page.h"

namespace kvarnis::bench {

namespace {
using namespace kvarnis::engine;
using dataset::TField;
using dataset::TFieldValue;

// A connected database component named `name` on `file` (UTF-8 path).
std::unique_ptr<TABSDatabase> openDatabase(const std::string& name, const std::string& file) {
    auto db = std::make_unique<TABSDatabase>(nullptr, name + "Component");
    db->SetDatabaseName(name);
    db->SetDatabaseFileName(os::utf8ToAnsi(file));  // engine file names are ANSI
    db->Open();
    return db;
}

// An open table component on `table` (engine text) of database `database`.
std::unique_ptr<TABSTable> openTable(const std::string& database, const std::string& table) {
    auto t = std::make_unique<TABSTable>();
    t->SetDatabaseName(database);
    t->SetTableName(table);
    t->Open();
    return t;
}

std::string fieldName(int column) {
    return os::utf8ToAnsi(UchetColumns()[static_cast<std::size_t>(column)].name);
}

// What both sides read of a record: its key and the characters of its
// pipeline name.
std::int64_t keyAndPipe(const TField& key, const TField& pipe) {
    return key.AsInteger() + CountCharacters(pipe.AsString(), TextEncoding::Ansi);
}

// Locates each value in `field` and adds up what is read of the records found.
std::int64_t locateEach(TABSTable& table, int column, const std::vector<TFieldValue>& values) {
    const std::string name = fieldName(column);
    const TField& key = table.FieldByName(fieldName(UchetKeyColumn()));
    const TField& pipe = table.FieldByName(fieldName(UchetPipeColumn()));
    std::int64_t sum = 0;
    for (const TFieldValue& value : values) {
        if (!table.Locate(name, {value}, {}))
            throw std::runtime_error("a value was not located in " + os::ansiToUtf8(name));
        sum += keyAndPipe(key, pipe);
    }
    return sum;
}

void uchetSteps(const DatasetRun& run) {
    const auto db = openDatabase("Bench", run.table.file);
    db->EngineSession().Database().PageManager().SetCacheCapacity(
        static_cast<std::size_t>(run.table.cachePages));
    const auto table = openTable("Bench", kUchetTableName);
    const TField& key = table->FieldByName(fieldName(UchetKeyColumn()));
    const TField& pipe = table->FieldByName(fieldName(UchetPipeColumn()));

    StepTimer timer;
    for (const auto& [step, text] : {std::pair{"filter-scan", FilterScanText()},
                                     std::pair{"filter-index", FilterIndexText()}}) {
        timer.Restart();
        table->SetFilter(os::utf8ToAnsi(text));
        table->SetFiltered(true);
        std::int64_t rows = 0, sum = 0;
        for (; !table->Eof(); table->Next()) {
            sum += keyAndPipe(key, pipe);
            ++rows;
        }
        timer.Print(step);
        PrintFact(std::string(step) + "-sum",
                  std::to_string(rows) + " rows " + std::to_string(sum));
    }
    table->SetFiltered(false);

    const UchetRowMaker maker(TextEncoding::Ansi);
    std::vector<TFieldValue> pipes, meters;
    for (std::int64_t k : LookupKeys(run.locates, run.table.rows))
        pipes.emplace_back(maker.PipeName(k, 0));
    UchetRow row;
    for (std::int64_t k : LookupKeys(run.scans, run.table.rows)) {
        maker.Fill(k, 0, row);
        meters.emplace_back(row.numbers[static_cast<std::size_t>(UchetMeterNumberColumn())]);
    }
    timer.Restart();
    std::int64_t sum = locateEach(*table, UchetPipeColumn(), pipes);
    timer.Print("locate-index");
    PrintFact("locate-index-sum", std::to_string(sum));
    timer.Restart();
    sum = locateEach(*table, UchetMeterNumberColumn(), meters);
    timer.Print("locate-scan");
    PrintFact("locate-scan-sum", std::to_string(sum));
    // The same names again with the table in the order of the pipeline-name
    // index, as a register sorted by that column is.
    table->SetIndexName(kUchetPipeIndex);
    timer.Restart();
    sum = locateEach(*table, UchetPipeColumn(), pipes);
    timer.Print("locate-sorted");
    PrintFact("locate-sorted-sum", std::to_string(sum));
    table->Close();
    db->Close();
}

// One open of the subdivision database as the registers page makes it: the
// database component, then a table component per name, each opened (which
// reads its first record). Answers the number of non-empty tables.
std::int64_t openSubdivision(const DatasetRun& run, const std::vector<std::string>& tables) {
    const auto db = openDatabase("Subdivision", run.openFile);
    std::int64_t records = 0;
    {
        std::vector<std::unique_ptr<TABSTable>> objects;
        for (const std::string& name : tables) {
            objects.push_back(openTable("Subdivision", name));
            records += !objects.back()->Eof();
        }
    }
    db->Close();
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
    BuildUchetEngineFile(run.table);
    timer.Print("build");
    uchetSteps(run);
    openSteps(run);
}

}  // namespace kvarnis::bench
