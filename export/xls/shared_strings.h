#pragma once
// The shared-string table: every LABELSST cell names a string by its index
// here. Strings are kept in order of first use, each once, in one buffer of
// characters; an open-addressing hash table of their indices finds a text
// again (exact comparison). A register of 100 000 rows adds well over a
// million texts, so neither a copy per lookup nor a node per string is paid.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::exportxls {

// Cell texts longer than this are cut: it is the most a cell holds, and the
// string's 16-bit character count could not state a much longer one.
inline constexpr std::size_t kMaxCellText = 32767;

class SharedStrings {
public:
    // One more use of `text` (cut to kMaxCellText); returns its index.
    std::uint32_t add(std::u16string_view text);

    std::uint32_t totalUses() const { return total_; }
    std::uint32_t uniqueCount() const { return static_cast<std::uint32_t>(starts_.size()); }
    // String `i` (from 0, in order of first use).
    std::u16string_view string(std::uint32_t i) const {
        return std::u16string_view(chars_).substr(starts_[i], lengthOf(i));
    }

    // The SST record and its CONTINUE records, framed:
    //   SST (00FC) body: u32 total uses, u32 unique strings, then the strings.
    //   Each string: u16 character count, option byte 1, 16-bit characters
    //   (2 x length + 3 bytes). Records hold whole strings while they fit in
    //   their 8224-byte body; a string that does not fit in what is left starts
    //   a CONTINUE (003C) of its own. A string longer than one record is split:
    //   its first part holds the count, the option byte and as many whole
    //   characters as fit, each following CONTINUE begins with the option byte 1
    //   and holds the next characters.
    std::vector<std::uint8_t> records() const;

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    std::size_t lengthOf(std::uint32_t i) const {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : chars_.size();
        return end - starts_[i];
    }
    void grow();

    std::u16string chars_;               // every string, one after another
    std::vector<std::size_t> starts_;    // where string i begins in chars_
    std::vector<std::uint32_t> slots_;   // string indices by hash; kEmpty where free
    std::uint32_t total_ = 0;
};

}  // namespace kvarnis::exportxls
