// Page buffers: pooled buffers of one size never overlap and keep their
// bytes while others are taken and given back; other sizes still work.

#include "platform/os/page_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace kvarnis::os {
namespace {

TEST(PageMemory, BuffersOfOneSizeStayApartAcrossBlocksAndReuse) {
    constexpr std::size_t kSize = 4096;
    constexpr int kCount = 1200;  // more than two blocks' worth
    std::vector<unsigned char*> held;
    for (int i = 0; i < kCount; ++i) {
        auto* p = static_cast<unsigned char*>(AllocatePageMemory(kSize));
        std::memset(p, i % 251, kSize);
        held.push_back(p);
    }
    // Every second buffer goes back and comes out again with new bytes.
    for (int i = 0; i < kCount; i += 2) FreePageMemory(held[i], kSize);
    std::set<unsigned char*> again;
    for (int i = 0; i < kCount; i += 2) {
        auto* p = static_cast<unsigned char*>(AllocatePageMemory(kSize));
        std::memset(p, 0xEE, kSize);
        again.insert(p);
        held[i] = p;
    }
    EXPECT_EQ(again.size(), static_cast<std::size_t>(kCount / 2));
    for (int i = 1; i < kCount; i += 2) {
        EXPECT_FALSE(again.count(held[i]));
        for (std::size_t b = 0; b < kSize; b += 511) ASSERT_EQ(held[i][b], i % 251) << i;
        ASSERT_EQ(held[i][kSize - 1], i % 251) << i;
    }
    for (unsigned char* p : held) FreePageMemory(p, kSize);
}

TEST(PageMemory, PageBytesGrowsAnySizeAndZeroesOnlyWhenAsked) {
    for (std::size_t size : {std::size_t{100}, std::size_t{1024}, std::size_t{70000}}) {
        PageBytes bytes;
        bytes.assign(size, 0);
        EXPECT_EQ(bytes.size(), size);
        for (std::size_t b = 0; b < size; b += 97) ASSERT_EQ(bytes[b], 0);
        bytes.push_back(7);  // grows past the pooled size
        EXPECT_EQ(bytes.back(), 7);
        PageBytes copy = bytes;
        EXPECT_EQ(copy, bytes);
    }
}

#if defined(__SANITIZE_ADDRESS__)
TEST(PageMemoryDeathTest, TheAddressCheckerSeesWritesPastABufferAndAfterFreeing) {
    constexpr std::size_t kSize = 8192;
    auto* p = static_cast<volatile unsigned char*>(AllocatePageMemory(kSize));
    EXPECT_DEATH(p[kSize] = 1, "");
    FreePageMemory(const_cast<unsigned char*>(p), kSize);
    EXPECT_DEATH(p[0] = 1, "");
}
#endif

}  // namespace
}  // namespace kvarnis::os
