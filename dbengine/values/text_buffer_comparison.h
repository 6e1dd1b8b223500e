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

// The types whose values order by CompareAnsiBuffers: ANSI strings, and bytes
// and varbytes, which order as ANSI text.
constexpr bool OrdersAsAnsiText(StorageType type) {
    return type == StorageType::FixedAnsiString || type == StorageType::AnsiString ||
           type == StorageType::Bytes || type == StorageType::VarBytes;
}

}  // namespace kvarnis::engine
