#pragma once
// Ordering two raw value buffers, as record, index and expression code need it.
//
// Strings (and bytes and varbytes, which order as ANSI text) follow the
// user's locale collation (platform/os/collation.h), optionally ignoring case;
// case is never folded by upper-casing the data. Numbers compare by value,
// dates and times as their 32-bit numbers, date-times by day then
// milliseconds, logical false before true, currency as a double. Integers of
// different sizes and signedness compare by their mathematical values.

#include <cstdint>

#include "dbengine/values/field_types.h"

namespace kvarnis::engine {

// Comparison codes.
enum CompareCode : int {
    cmpEqual = 0,
    cmpLess = 1,        // left before right
    cmpGreater = 2,
    cmpLeftNull = 3,    // left null, right not
    cmpRightNull = 4,   // right null, left not
    cmpBothNull = 5,
};

// One side of a comparison: `size` bytes of `type`; strings may stop early at
// their terminator.
struct ValueRef {
    const void* data = nullptr;
    std::int32_t size = 0;
    StorageType type = StorageType::None;
    bool isNull = false;
};

// `partialLength` other than -1 compares strings over their first that many
// characters. Unequal types meet in PromoteTypes' comparison mode; failures:
// "Cannot compare Incompatible DataTypes: '%s' and '%s'" (30044), "Value is
// Null" (30140) when a side converts to nothing, "Unknown DataType: '%s'"
// (30047) for types without an order (BLOB).
int CompareBuffers(const ValueRef& left, const ValueRef& right, bool caseInsensitive,
                   std::int32_t partialLength = -1);

// What CompareBuffers does once it has found both values present and of one
// type `type`, not a memo. Index keys, whose parts always hold one type, order
// their parts with it and so skip the checks on every comparison.
int CompareValuesOfType(const ValueRef& left, const ValueRef& right, StorageType type,
                        bool caseInsensitive, std::int32_t partialLength = -1);

}  // namespace kvarnis::engine
