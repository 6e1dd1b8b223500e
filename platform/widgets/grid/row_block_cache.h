#pragma once
// RowBlockCache: the rows a grid has read from its dataset, kept in blocks of
// consecutive record numbers. A block is read whole on its first miss and
// kept until the cache is cleared or the block is the least recently used
// one when room is needed, so memory stays bounded however long the table is.
//
// Rows are numbered from 0 (record number minus one). Plain C++: the model
// instantiates it with its own row type, the tests with small ones.

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvarnis::widgets::grid {

template <class Row>
class RowBlockCache {
  public:
    // REQUIRES: blockRows > 0, maxBlocks > 0.
    RowBlockCache(int blockRows, int maxBlocks) : blockRows_(blockRows), maxBlocks_(maxBlocks) {}

    int blockRows() const { return blockRows_; }
    int maxBlocks() const { return maxBlocks_; }
    int blockCount() const { return static_cast<int>(blocks_.size()); }

    // The block that holds `row`.
    int blockOf(int row) const { return row / blockRows_; }
    int firstRowOf(int block) const { return block * blockRows_; }

    // The cached row, or nullptr when its block is not held (or the block
    // ended before it). A hit makes the block the most recently used.
    const Row* find(int row) {
        const auto it = blocks_.find(blockOf(row));
        if (it == blocks_.end()) return nullptr;
        touch(it->second);
        const std::vector<Row>& rows = it->second.rows;
        const auto offset = static_cast<std::size_t>(row - firstRowOf(it->first));
        return offset < rows.size() ? &rows[offset] : nullptr;
    }

    bool holdsBlock(int block) const { return blocks_.count(block) != 0; }

    // Stores the rows of `block` (at most blockRows; fewer at the end of the
    // table), replacing what it held, and drops the least recently used block
    // when the cache is full.
    void store(int block, std::vector<Row> rows) {
        if (const auto it = blocks_.find(block); it != blocks_.end()) {
            it->second.rows = std::move(rows);
            touch(it->second);
            return;
        }
        if (static_cast<int>(blocks_.size()) >= maxBlocks_) {
            blocks_.erase(recency_.back());
            recency_.pop_back();
        }
        recency_.push_front(block);
        blocks_.emplace(block, Entry{std::move(rows), recency_.begin()});
    }

    void clear() {
        blocks_.clear();
        recency_.clear();
    }

  private:
    struct Entry {
        std::vector<Row> rows;
        std::list<int>::iterator place;  // in recency_, most recent first
    };
    void touch(Entry& entry) { recency_.splice(recency_.begin(), recency_, entry.place); }

    int blockRows_;
    int maxBlocks_;
    std::unordered_map<int, Entry> blocks_;
    std::list<int> recency_;
};

}  // namespace kvarnis::widgets::grid
