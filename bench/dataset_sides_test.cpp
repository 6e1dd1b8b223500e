// dataset-sqlite on a few hundred rows: both sides run every step and agree
// on what the filters show, what Locate finds and how many objects the
// subdivision opens with.

#include "bench/dataset_sides.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "bench/side_process.h"

namespace kvarnis::bench {
namespace {

namespace fs = std::filesystem;

// Runs a side inside the test process and reads its report from the captured standard output,
// since the sides hand over their results by printing them.
SideReport runSide(const std::function<void(const DatasetRun&)>& side, const DatasetRun& run) {
    ::testing::internal::CaptureStdout();
    try {
        side(run);
    } catch (...) {
        ::testing::internal::GetCapturedStdout();
        // The capture is ended before the exception goes on, because googletest allows only one at
        // a time and the next CaptureStdout would fail.
        throw;
    }
    return ParseSideReport(::testing::internal::GetCapturedStdout());
}

TEST(DatasetSides, BothSidesRunEveryStepAndAgree) {
    const fs::path dir =
        fs::temp_directory_path() / ("kvarnis_dataset_sides_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(dir);
    DatasetRun run;
    run.table.rows = 600;
    run.table.batch = 100;
    run.table.cachePages = 64;
    run.locates = 50;
    run.scans = 20;
    const std::string engineSubdivision = WriteSubdivisionFile(dir.string());
    const std::string sqliteSubdivision = (dir / "subdivision.sqlite").string();
    // The SQLite copy is read from the engine's file, so that file has to be written first.
    WriteSqliteSubdivision(engineSubdivision, sqliteSubdivision);
    run.opens = 2;

    run.table.file = (dir / "engine.db").string();
    run.openFile = engineSubdivision;
    const SideReport ours = runSide(RunDatasetEngineSide, run);
    run.table.file = (dir / "reference.sqlite").string();
    run.openFile = sqliteSubdivision;
    const SideReport ref = runSide(RunDatasetSqliteSide, run);
    // Both reports are in memory by now, so the files can go before the checks.
    fs::remove_all(dir);

    for (const char* step : {"filter-scan", "filter-index", "locate-index", "locate-scan",
                             "locate-sorted", "open-first", "open-all"}) {
        // Only a negative time fails; the test sets no limit on speed.
        EXPECT_GE(ours.Time(step).wall, 0) << step;
        EXPECT_GE(ref.Time(step).wall, 0) << step;
    }
    for (const char* fact : {"filter-scan-sum", "filter-index-sum", "locate-index-sum",
                             "locate-scan-sum", "locate-sorted-sum", "objects", "open-records"}) {
        // Checked for being present first, since two empty facts would count as equal.
        EXPECT_NE(ours.Fact(fact), "") << fact;
        EXPECT_EQ(ours.Fact(fact), ref.Fact(fact)) << fact;
    }
    // The filters show some rows and not all of them.
    for (const char* fact : {"filter-scan-sum", "filter-index-sum"}) {
        // std::stol stops at the first character that is not part of the number, so "120 rows
        // 4567" gives the row count 120.
        const long rows = std::stol(ours.Fact(fact));
        EXPECT_GT(rows, 0) << fact;
        EXPECT_LT(rows, run.table.rows) << fact;
    }
    EXPECT_GE(std::stol(ours.Fact("objects")), 40);
}

}  // namespace
}  // namespace kvarnis::bench
