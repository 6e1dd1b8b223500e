/*
 * Packs the bits into 64-bit words and answers rank and selection from running totals per word.
 * Reset and Set only mark the totals stale; the next Count, Rank or Select that needs them
 * rebuilds them in one pass, so a run of changes costs a single rebuild. Those const calls can
 * therefore write the cached totals.
 */
#include "dbengine/access/cursor/record_bitmap.h"

#include <algorithm>
#include <bit>

namespace kvarnis::engine {

void TABSRecordBitmap::Reset(std::int64_t size) {
    size_ = std::max<std::int64_t>(size, 0);
    // Rounds up to whole words: 200 positions take (200 + 63) / 64 = 4 words.
    words_.assign(static_cast<std::size_t>((size_ + 63) / 64), 0);
    dirty_ = true;
}

void TABSRecordBitmap::Set(std::int64_t position, bool on) {
    if (position < 0 || position >= size_) return;
    const std::uint64_t mask = std::uint64_t{1} << (position % 64);
    auto& word = words_[static_cast<std::size_t>(position / 64)];
    word = on ? (word | mask) : (word & ~mask);
    dirty_ = true;
}

bool TABSRecordBitmap::Test(std::int64_t position) const {
    if (position < 0 || position >= size_) return false;
    return (words_[static_cast<std::size_t>(position / 64)] >> (position % 64)) & 1;
}

void TABSRecordBitmap::refreshCounts() const {
    if (!dirty_) return;
    // One more element than there are words, starting at 0, so back() is the total and exists even
    // for an empty bitmap.
    prefix_.assign(words_.size() + 1, 0);
    for (std::size_t w = 0; w < words_.size(); ++w)
        prefix_[w + 1] = prefix_[w] + std::popcount(words_[w]);
    dirty_ = false;
}

std::int64_t TABSRecordBitmap::Count() const {
    refreshCounts();
    return prefix_.back();
}

std::int64_t TABSRecordBitmap::Rank(std::int64_t position) const {
    if (position < 0) return 0;
    if (position >= size_) return Count();
    refreshCounts();
    const auto w = static_cast<std::size_t>(position / 64);
    const int bit = static_cast<int>(position % 64);
    // Keeps bits 0 to bit inclusive. Bit 63 is handled apart because shifting a 64-bit value by 64
    // is undefined.
    const std::uint64_t mask =
        bit == 63 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (bit + 1)) - 1);
    return prefix_[w] + std::popcount(words_[w] & mask);
}

std::int64_t TABSRecordBitmap::Select(std::int64_t n) const {
    if (n < 1 || n > Count()) return -1;
    // The word holding the n-th bit: the last word whose prefix is below n.
    const auto it = std::lower_bound(prefix_.begin(), prefix_.end(), n);
    const auto w = static_cast<std::size_t>(it - prefix_.begin()) - 1;
    std::int64_t remaining = n - prefix_[w];
    std::uint64_t word = words_[w];
    for (int bit = 0; bit < 64; ++bit, word >>= 1)
        if ((word & 1) && --remaining == 0) return static_cast<std::int64_t>(w) * 64 + bit;
    return -1;
}

}  // namespace kvarnis::engine
