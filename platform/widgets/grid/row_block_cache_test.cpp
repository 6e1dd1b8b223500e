#include "platform/widgets/grid/row_block_cache.h"

#include <gtest/gtest.h>

namespace kvarnis::widgets::grid {
namespace {

std::vector<int> rowsFrom(int first, int count) {
    std::vector<int> rows;
    for (int i = 0; i < count; ++i) rows.push_back(first + i);
    return rows;
}

TEST(RowBlockCache, FindsRowsOfStoredBlocksOnly) {
    RowBlockCache<int> cache(4, 3);
    EXPECT_EQ(cache.find(5), nullptr);
    cache.store(1, rowsFrom(4, 4));
    ASSERT_NE(cache.find(5), nullptr);
    EXPECT_EQ(*cache.find(5), 5);
    EXPECT_EQ(*cache.find(7), 7);
    EXPECT_EQ(cache.find(3), nullptr);
    EXPECT_EQ(cache.find(8), nullptr);
}

TEST(RowBlockCache, ShortLastBlockAnswersOnlyItsRows) {
    RowBlockCache<int> cache(4, 3);
    cache.store(2, rowsFrom(8, 2));  // a table of 10 rows
    EXPECT_EQ(*cache.find(9), 9);
    EXPECT_EQ(cache.find(10), nullptr);
}

TEST(RowBlockCache, DropsTheLeastRecentlyUsedBlockWhenFull) {
    RowBlockCache<int> cache(4, 3);
    cache.store(0, rowsFrom(0, 4));
    cache.store(1, rowsFrom(4, 4));
    cache.store(2, rowsFrom(8, 4));
    ASSERT_NE(cache.find(1), nullptr);  // block 0 is now the most recent
    cache.store(3, rowsFrom(12, 4));
    EXPECT_EQ(cache.blockCount(), 3);
    EXPECT_TRUE(cache.holdsBlock(0));
    EXPECT_FALSE(cache.holdsBlock(1));
    EXPECT_TRUE(cache.holdsBlock(2));
    EXPECT_TRUE(cache.holdsBlock(3));
}

TEST(RowBlockCache, StoringAHeldBlockReplacesItAndClearEmpties) {
    RowBlockCache<int> cache(4, 2);
    cache.store(0, rowsFrom(0, 4));
    cache.store(0, rowsFrom(100, 4));
    EXPECT_EQ(cache.blockCount(), 1);
    EXPECT_EQ(*cache.find(2), 102);
    cache.clear();
    EXPECT_EQ(cache.blockCount(), 0);
    EXPECT_EQ(cache.find(2), nullptr);
}

}  // namespace
}  // namespace kvarnis::widgets::grid
