#pragma once
// The shared-string table: every LABELSST cell names a string by its index
// here. Strings are kept in order of first use with a sorted index for lookup
// (exact comparison: length first, then character by character).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvarnis::exportxls {

// Cell texts longer than this are cut: it is the most a cell holds, and the
// string's 16-bit character count could not state a much longer one.
inline constexpr std::size_t kMaxCellText = 32767;

class SharedStrings {
public:
    // One more use of `text`; returns its index.
    std::uint32_t add(std::u16string text);

    std::uint32_t totalUses() const { return total_; }
    std::uint32_t uniqueCount() const { return static_cast<std::uint32_t>(strings_.size()); }
    const std::vector<std::u16string>& strings() const { return strings_; }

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
    struct ShorterFirst {
        bool operator()(const std::u16string& a, const std::u16string& b) const {
            if (a.size() != b.size()) return a.size() < b.size();
            return a < b;
        }
    };
    std::vector<std::u16string> strings_;
    std::map<std::u16string, std::uint32_t, ShorterFirst> index_;
    std::uint32_t total_ = 0;
};

}  // namespace kvarnis::exportxls
