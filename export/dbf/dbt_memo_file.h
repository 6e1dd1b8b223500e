#pragma once
// The memo file of a dBASE III table (.dbt), in 512-byte blocks counted
// from 0:
//
//   block 0, the header
//     0..3    number of the next free block (uint32, little-endian), written
//             when the table is finished
//     4..511  zero
//   blocks 1.. the memos, each taking whole blocks of its own
//     its bytes as they are (ANSI), then 0x1A 0x1A, then zeros to the end
//     of its last block
//
// A memo field of the table holds the number of the memo's first block,
// right-aligned in its 10 characters ("         1"); an empty memo field is
// 10 blanks and takes no block. So a memo of 1000 bytes takes blocks 1 and
// 2 (1002 bytes with its end mark) and the next one starts at block 3.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace kvarnis::qexport::dbf {

inline constexpr int kMemoBlockSize = 512;
inline constexpr char kMemoEnd = 0x1A;

// The bytes of one memo in its blocks: text, two end marks, zero fill.
std::string memoBlocks(std::string_view text);

class DbtMemoFile {
  public:
    // Writes the header block with 1 as the next free block.
    explicit DbtMemoFile(std::ostream& out);

    // Appends a memo; returns the number of its first block.
    std::uint32_t Add(std::string_view text);
    std::uint32_t NextFreeBlock() const { return next_; }
    // Writes the next free block number into the header.
    void Finish();

  private:
    std::ostream* out_;
    std::uint32_t next_ = 1;
};

}  // namespace kvarnis::qexport::dbf
