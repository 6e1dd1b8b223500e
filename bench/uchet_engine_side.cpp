// The engine side of table-sqlite: UCHET1 rows in a table of the engine's
// storage layer, reached as a cursor does (uchet_engine_table.h).

#include <filesystem>

#include "bench/side_process.h"
#include "bench/uchet_engine_table.h"
#include "bench/uchet_rows.h"
#include "bench/uchet_sides.h"

namespace kvarnis::bench {

void RunUchetEngineSide(const UchetRun& run) {
    const UchetRowMaker maker(TextEncoding::Ansi);
    const std::vector<std::int64_t> keys = LookupKeys(run.lookups, run.rows);
    UchetEngineTable table(run);
    PrintFact("cache-pages", std::to_string(table.CacheCapacity()));
    PrintFact("record-bytes", std::to_string(table.Layout().StoredRecordSize()));

    StepTimer timer;
    table.InsertAll(maker);
    timer.Print("insert");
    PrintFact("file-bytes", std::to_string(std::filesystem::file_size(run.file)));

    timer.Restart();
    std::int64_t sum = 0;
    for (std::int64_t key : keys) sum += table.LookUp(key);
    timer.Print("lookup");
    PrintFact("lookup-sum", std::to_string(sum));

    timer.Restart();
    std::int64_t walked = 0;
    sum = table.WalkPipeIndex(walked);
    timer.Print("index-walk");
    PrintFact("walk-sum", std::to_string(walked) + " rows " + std::to_string(sum));

    timer.Restart();
    for (long id = 10; id <= run.rows; id += 10) table.UpdatePipe(id, maker.PipeName(id, 1));
    table.Commit();
    timer.Print("update");

    timer.Restart();
    for (long id = 1; id <= run.rows; ++id) table.Delete(id);
    table.Commit();
    timer.Print("delete");
    PrintFact("rows-left", std::to_string(table.RecordCount()));
}

}  // namespace kvarnis::bench
