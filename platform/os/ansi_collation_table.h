#pragma once
// Locale order of single-byte (ANSI) text from per-byte weights, without the
// collator, for the bytes where that gives exactly the collator's answer.
//
// The collator compares two texts level by level: first the sequences of
// primary weights of their collation elements (letters), then, when those are
// equal, the secondary weights (accents), then the tertiary ones (case and
// variants); a text that is a prefix of the other comes first. A byte whose
// character is one collation element with a primary weight, and takes part in
// no contraction, is "simple"; a byte whose character has no weight at all
// is ignorable. Texts made of such bytes line up element for element once
// their primaries are equal, so at the later levels only characters of the
// same primary ever meet. Each level then needs only a rank per byte: the
// byte's place among all simple bytes when they are sorted by the collator
// at that level's strength. A character that expands into several elements
// ("№" weighs as "No", "ё" as "е" with an accent) is known at the first level
// as the ranks of the simple characters of the same primary weights; texts
// it leaves equal there go to the collator. A start both texts share weighs
// the same in both and is skipped. Texts whose rest holds any other byte (a
// part of a contraction, a weight no simple character has) are left to the
// collator.
//
// The ranks are taken from the collator itself, and a sample of short texts
// is checked against it; a table that disagrees anywhere is not used.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <unicode/coll.h>

namespace kvarnis::os {

class AnsiCollationTable {
  public:
    // The most primary weights an expanding character may have here.
    static constexpr std::size_t kMaxExpansion = 4;

    // For the current ANSI code page and `collator` (at tertiary strength).
    explicit AnsiCollationTable(const icu::Collator& collator);

    // Whether the table can answer at all (a code page of one character per
    // byte and a sample that agreed with the collator).
    bool Usable() const { return usable_; }

    // <0, 0 or >0 as the collator would answer at tertiary strength, or at
    // secondary strength when ignoring case; nothing when a byte of either
    // text needs the collator. The texts share at least their first `shared`
    // bytes.
    std::optional<int> Compare(std::string_view a, std::string_view b, bool ignoreCase,
                               std::size_t shared = 0) const;

    // For texts that are the same before `at` and differ there: the order
    // when the two bytes at `at` decide it alone (letters of different
    // primary weight, neither joined to the byte before), else nothing.
    std::optional<int> CompareAtDifference(std::string_view a, std::string_view b,
                                           std::size_t at) const {
        const auto x = static_cast<unsigned char>(a[at]), y = static_cast<unsigned char>(b[at]);
        if (kind_[x] != Simple || kind_[y] != Simple ||
            (at > 0 && inContraction_[static_cast<unsigned char>(a[at - 1])]))
            return std::nullopt;
        const std::uint16_t p = primarySeq_[x][0], q = primarySeq_[y][0];
        if (p == q) return std::nullopt;
        return p < q ? -1 : 1;
    }

  private:
    enum Kind : std::uint8_t { Ignorable, Simple, Expanding, Complex };
    using Ranks = std::array<std::uint16_t, 256>;

    // The primary level, checking each byte it passes; nothing when one needs
    // the collator.
    std::optional<int> comparePrimary(std::string_view a, std::string_view b) const;
    // A later level, once the primary one found the texts equal.
    int compareLevel(std::string_view a, std::string_view b, const Ranks& ranks) const;
    bool selfCheck(const icu::Collator& collator) const;

    std::array<Kind, 256> kind_{};
    std::array<bool, 256> inContraction_{};  // part of a contraction the code page can spell
    std::array<std::uint8_t, 256> complexByte_{};  // kind_ == Complex, for the primary walk
    // Primary ranks per byte: one for a simple character, those of its
    // elements for an expanding one.
    std::array<std::array<std::uint16_t, kMaxExpansion>, 256> primarySeq_{};
    std::array<std::uint8_t, 256> primaryLength_{};
    Ranks secondary_{}, tertiary_{};  // simple characters only
    bool usable_ = false;
};

}  // namespace kvarnis::os
