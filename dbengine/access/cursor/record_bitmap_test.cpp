// The record bitmap's counts, ranks and selections across word boundaries.

#include "dbengine/access/cursor/record_bitmap.h"

#include <gtest/gtest.h>

namespace kvarnis::engine {
namespace {

TEST(RecordBitmap, CountRankAndSelectAgreeAcrossWords) {
    TABSRecordBitmap bitmap;
    bitmap.Reset(200);
    // Chosen to sit on both sides of word edges (63 and 64, 127 and 128) and at the last valid
    // position, 199.
    const std::vector<std::int64_t> set = {0, 5, 63, 64, 127, 128, 199};
    for (auto p : set) bitmap.Set(p);
    EXPECT_EQ(bitmap.Count(), 7);
    for (std::size_t i = 0; i < set.size(); ++i) {
        EXPECT_EQ(bitmap.Rank(set[i]), static_cast<std::int64_t>(i) + 1) << set[i];
        EXPECT_EQ(bitmap.Select(static_cast<std::int64_t>(i) + 1), set[i]);
    }
    // Position 62 is itself unset and counts only 0 and 5; 63 must stay out.
    EXPECT_EQ(bitmap.Rank(62), 2);
    EXPECT_EQ(bitmap.Rank(-1), 0);
    EXPECT_EQ(bitmap.Select(8), -1);
    EXPECT_EQ(bitmap.Select(0), -1);
    // Changes a bit after the totals were built, so stale ones would show: the fourth set bit
    // moves from 64 to 127.
    bitmap.Set(64, false);
    EXPECT_EQ(bitmap.Count(), 6);
    EXPECT_EQ(bitmap.Select(4), 127);
    bitmap.Reset(10);
    EXPECT_EQ(bitmap.Count(), 0);
    EXPECT_FALSE(bitmap.Test(5));
}

}  // namespace
}  // namespace kvarnis::engine
