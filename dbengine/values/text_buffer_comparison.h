#pragma once
// The comparison of ANSI texts as index keys and stored records hold them,
// kept apart from the typed comparisons so that their code stays small.

#include <cstdint>

#include "dbengine/values/value_comparison.h"

namespace kvarnis::engine {

// Two texts in buffers, each ending at its first zero byte or with its buffer
// (as keys and records hold them), cut to `partialLength` when that is not
// negative: <0, 0 or >0 in the locale's order. One walk finds where they
// part, so equal texts cost no more than comparing their bytes, and the
// collation starts from there.
int CompareAnsiBuffers(const ValueRef& l, const ValueRef& r, bool caseInsensitive,
                       std::int32_t partialLength);

// Two such texts by their letters alone: the collation's first level, which
// no difference of case or accent reaches. <0 or >0 only when the letters of
// the two texts, each cut to `partialLength` characters when that is not
// negative, are known to order them so; 0 when the letters are the same, and
// also when single characters cannot tell: where the texts part, a character
// that weighs as more than one letter ("ё" is "е" with an accent, "№" is "No"),
// one without any weight, or one joined to its neighbour.
//
// A locale order compares letters before accents and case, so an index in
// that order, with or without case, holds its texts in the order of their
// letters; texts of equal letters may stand in any order among themselves.
// A text whose letters come before a prefix's comes before every text that
// begins with that prefix in any case and with any accents, and one whose
// letters come after it after every such text. An index search with this
// comparison therefore starts and ends where no text between could begin
// with the prefix, which a comparison of the cut texts with case or accents
// cannot promise ("ТЭЦ-1" comes before "тэц-2", but "ТЭЦ" after "тэц").
int CompareAnsiLetters(const ValueRef& l, const ValueRef& r, std::int32_t partialLength);

// The types whose values order by CompareAnsiBuffers: ANSI strings, and bytes
// and varbytes, which order as ANSI text.
constexpr bool OrdersAsAnsiText(StorageType type) {
    return type == StorageType::FixedAnsiString || type == StorageType::AnsiString ||
           type == StorageType::Bytes || type == StorageType::VarBytes;
}

}  // namespace kvarnis::engine
