// grid-sqlite on a few thousand rows: both sides run every step in the same
// view and agree on what the first page, the last row, the filter and the end
// of the paging show, and on the table objects the subdivision opens with.

#include "bench/grid/grid_sides.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "bench/dataset_sides.h"
#include "bench/side_process.h"
#include "bench/uchet_engine_table.h"
#include "bench/uchet_sqlite_db.h"

namespace kvarnis::bench {
namespace {

namespace fs = std::filesystem;

SideReport runSide(const std::function<void(const GridRun&)>& side, const GridRun& run) {
    ::testing::internal::CaptureStdout();
    try {
        side(run);
    } catch (...) {
        ::testing::internal::GetCapturedStdout();
        throw;
    }
    return ParseSideReport(::testing::internal::GetCapturedStdout());
}

TEST(GridSides, BothSidesRunEveryStepAndAgree) {
    const fs::path dir =
        fs::temp_directory_path() / ("kvarnis_grid_sides_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string engineSubdivision = WriteSubdivisionFile(dir.string());
    const std::string sqliteSubdivision = (dir / "subdivision.sqlite").string();
    WriteSqliteSubdivision(engineSubdivision, sqliteSubdivision);
    UchetRun table;
    table.rows = 3000;
    table.batch = 500;
    table.cachePages = 256;
    table.file = (dir / "engine.db").string();
    BuildUchetEngineFile(table);
    table.file = (dir / "reference.sqlite").string();
    BuildUchetSqliteFile(table);

    GridRun run;
    run.rows = table.rows;
    run.cachePages = table.cachePages;
    run.pages = 30;
    run.opens = 1;
    run.file = (dir / "engine.db").string();
    run.subdivisionFile = engineSubdivision;
    const SideReport ours = runSide(RunGridEngineSide, run);
    run.file = table.file;
    run.subdivisionFile = sqliteSubdivision;
    const SideReport ref = runSide(RunGridSqliteSide, run);
    fs::remove_all(dir);

    for (const char* step : {"open", "last", "sort", "filter", "scroll", "subdivision"}) {
        EXPECT_GE(ours.Time(step).wall, 0) << step;
        EXPECT_GE(ref.Time(step).wall, 0) << step;
    }
    for (const char* fact :
         {"open-top", "last-row", "rows", "filter-rows", "scroll-top", "objects", "objects-open"}) {
        EXPECT_NE(ours.Fact(fact), "") << fact;
        EXPECT_EQ(ours.Fact(fact), ref.Fact(fact)) << fact;
    }
    // The last row is the table's last, and the paging went past the rows
    // SQLite's first fetch holds.
    EXPECT_EQ(ours.Fact("rows"), "3000");
    EXPECT_EQ(ours.Fact("last-row").substr(0, 5), "2999 ");
    EXPECT_GT(std::stol(ours.Fact("scroll-top")), 256);
    EXPECT_EQ(ours.Fact("objects-open"), ours.Fact("objects"));
}

}  // namespace
}  // namespace kvarnis::bench
