// The lines a measured child prints, as the parent reads them.

#include "bench/side_process.h"

#include <gtest/gtest.h>

namespace kvarnis::bench {
namespace {

TEST(SideReport, ReadsStepsFactsAndPeakAndSkipsOtherLines) {
    const SideReport r = ParseSideReport(
        "step insert 1.5 1.25\n"
        "some library chatter\n"
        "fact walk-sum 100 rows 4711\n"
        "step lookup 0.5 0.25\n"
        "peak 20480\n");
    ASSERT_EQ(r.steps.size(), 2u);
    EXPECT_EQ(r.steps[0].first, "insert");
    EXPECT_DOUBLE_EQ(r.Time("insert").wall, 1.5);
    EXPECT_DOUBLE_EQ(r.Time("insert").cpu, 1.25);
    EXPECT_DOUBLE_EQ(r.Time("lookup").cpu, 0.25);
    EXPECT_LT(r.Time("delete").wall, 0);  // a step the side did not run
    EXPECT_EQ(r.Fact("walk-sum"), "100 rows 4711");
    EXPECT_EQ(r.Fact("absent"), "");
    EXPECT_EQ(r.peakKib, 20480);
}

TEST(SideReport, MedianOfRunsTakesEachStepsMiddleTimeAndTheHighestPeak) {
    const SideReport median = MedianReport({
        ParseSideReport("step scan 3 2.5\nstep open 1 1\nfact sum 7\npeak 100\n"),
        ParseSideReport("step scan 1 0.5\nstep open 9 9\nfact sum 8\npeak 300\n"),
        ParseSideReport("step scan 2 1.5\npeak 200\n"),  // died before "open"
    });
    ASSERT_EQ(median.steps.size(), 2u);
    EXPECT_DOUBLE_EQ(median.Time("scan").wall, 2);
    EXPECT_DOUBLE_EQ(median.Time("scan").cpu, 1.5);
    EXPECT_DOUBLE_EQ(median.Time("open").wall, 9);  // upper middle of two
    EXPECT_EQ(median.Fact("sum"), "7");
    EXPECT_EQ(median.peakKib, 300);
    EXPECT_TRUE(MedianReport({}).steps.empty());
}

}  // namespace
}  // namespace kvarnis::bench
