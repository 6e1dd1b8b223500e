#pragma once
// Converting raw value buffers between storage types, and the result type of
// two operands.
//
// A buffer holds one value in its storage representation (field_types.h):
// strings with their terminator, memo and wide memo text without one, BLOB
// data as raw bytes. Conversion pairs: every pair of storage types 1..17, 21
// and 22; ANSI and wide strings to BLOB (their ANSI text); memo and wide memo
// from their text like strings, except that dates and times are then read in
// the locale formats only. Nothing converts from BLOB, bytes or varbytes, nor
// to memo, wide memo or type 0: those pairs give no buffer. A conversion whose
// result is an empty string gives no buffer either (an empty string is null).

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/values/field_types.h"

namespace kvarnis::engine {

using ValueBytes = std::vector<std::uint8_t>;

// Little-endian scalar access on unaligned buffers (the engine runs on
// little-endian machines only, as its files are little-endian).
template <typename T>
T loadScalar(const void* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}
template <typename T>
void storeScalar(void* data, T value) {
    std::memcpy(data, &value, sizeof value);
}

// The value of an integer of storage type `type` (shortint to largeint,
// byte, word, cardinal; also a date or a time, which are 32-bit numbers) at
// `data`, which holds at least its size.
inline std::int64_t loadStorageInteger(StorageType type, const void* data) {
    switch (type) {
    case StorageType::Shortint: return loadScalar<std::int8_t>(data);
    case StorageType::Smallint: return loadScalar<std::int16_t>(data);
    case StorageType::Integer:
    case StorageType::Date:
    case StorageType::Time: return loadScalar<std::int32_t>(data);
    case StorageType::Largeint: return loadScalar<std::int64_t>(data);
    case StorageType::Byte: return loadScalar<std::uint8_t>(data);
    case StorageType::Word: return loadScalar<std::uint16_t>(data);
    default: return loadScalar<std::uint32_t>(data);  // cardinal
    }
}

// Text of a string buffer, up to its terminator or its size.
std::string_view ansiTextView(const void* data, std::int32_t size);
std::string ansiTextOf(const void* data, std::int32_t size);
std::u16string wideTextOf(const void* data, std::int32_t size);

// A new buffer of type `to` holding the value of `data` (of type `from`,
// `size` bytes), or nothing when the pair is not covered. Bad text raises
// EConvertError; a real outside the 64-bit range made an integer raises EMathError.
std::optional<ValueBytes> ConvertBuffer(const void* data, std::int32_t size, StorageType from, StorageType to);

// The storage type two operands meet in: arithmetic mode when `comparing` is
// false, comparison mode (a string meeting a date or time becomes the date or
// time type) when true. None when they are incompatible.
StorageType PromoteTypes(StorageType left, StorageType right, bool comparing);

}  // namespace kvarnis::engine
