// instruments-sqlite on a few names: both sides run every step and agree on
// every name's total and on the totals of the one-name steps.

#include "bench/instruments_sides.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "bench/dataset_sides.h"
#include "bench/side_process.h"

namespace kvarnis::bench {
namespace {

namespace fs = std::filesystem;

SideReport runSide(const std::function<void(const InstrumentsRun&)>& side,
                   const InstrumentsRun& run) {
    ::testing::internal::CaptureStdout();
    try {
        side(run);
    } catch (...) {
        ::testing::internal::GetCapturedStdout();
        throw;
    }
    return ParseSideReport(::testing::internal::GetCapturedStdout());
}

TEST(InstrumentsSides, BothSidesRunEveryStepAndAgree) {
    const fs::path dir =
        fs::temp_directory_path() / ("kvarnis_instruments_sides_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string engineFile = WriteInstrumentsSubdivision(dir.string(), 30, 400);
    const std::string sqliteFile = (dir / "subdivision.sqlite").string();
    WriteSqliteSubdivision(engineFile, sqliteFile);
    InstrumentsRun run;
    run.nameSteps = 7;
    run.file = engineFile;
    const SideReport ours = runSide(RunInstrumentsEngineSide, run);
    run.file = sqliteFile;
    const SideReport ref = runSide(RunInstrumentsSqliteSide, run);
    fs::remove_all(dir);

    for (const char* step : {"totals", "name-steps"}) EXPECT_GE(ours.Time(step).wall, 0) << step;
    for (const char* step : {"group-by", "per-name", "name-steps"})
        EXPECT_GE(ref.Time(step).wall, 0) << step;
    EXPECT_EQ(ours.Fact("names"), "30");
    EXPECT_EQ(ours.Fact("instruments"), "400");
    EXPECT_EQ(ours.Fact("totals-written"), "30");
    EXPECT_EQ(ours.Fact("steps"), "7");
    for (const char* fact : {"names", "instruments", "totals-hash", "steps-hash"})
        EXPECT_EQ(ours.Fact(fact), ref.Fact(fact)) << fact;
    EXPECT_EQ(ours.Fact("totals-hash"), ref.Fact("per-name-hash"));
    EXPECT_NE(ours.Fact("totals-hash"), ours.Fact("steps-hash"));
}

}  // namespace
}  // namespace kvarnis::bench
