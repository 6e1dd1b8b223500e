#pragma once
// TABSRecordBitmap: one bit per record position of a cursor's order, set when
// the record there passes the cursor's visibility test. Answers how many bits
// are set, the rank of a position among the set bits and the position of the
// n-th set bit, from per-word prefix counts kept up to date lazily.

#include <cstdint>
#include <vector>

namespace kvarnis::engine {

class TABSRecordBitmap {
  public:
    // Clears every bit and sizes the bitmap to `size` positions.
    void Reset(std::int64_t size);
    std::int64_t Size() const { return size_; }
    void Set(std::int64_t position, bool on = true);
    bool Test(std::int64_t position) const;

    std::int64_t Count() const;
    // Set bits at positions 0..position (inclusive); 0 for a negative position.
    std::int64_t Rank(std::int64_t position) const;
    // The position of the n-th set bit (n from 1); -1 when there are fewer.
    std::int64_t Select(std::int64_t n) const;

  private:
    void refreshCounts() const;

    std::vector<std::uint64_t> words_;
    std::int64_t size_ = 0;
    // prefix_[w] = set bits in words 0..w-1; valid while !dirty_.
    mutable std::vector<std::int64_t> prefix_;
    mutable bool dirty_ = true;
};

}  // namespace kvarnis::engine
