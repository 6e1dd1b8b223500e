#pragma once
// Little-endian stores into the byte buffers the Jet 4 writer builds. All
// multi-byte integers of the file format are little-endian.

#include <cstdint>
#include <cstring>
#include <vector>

namespace kvarnis::mdb {

using Bytes = std::vector<std::uint8_t>;

// Jet 4 pages are 4 KB; page n starts at byte n * kPageSize of the file.
inline constexpr std::size_t kPageSize = 4096;

inline void put8(Bytes& b, std::size_t at, std::uint8_t v) { b.at(at) = v; }
inline void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
inline void put24(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 3; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void put64(Bytes& b, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putDouble(Bytes& b, std::size_t at, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put64(b, at, bits);
}

// Appending forms.
inline void add8(Bytes& b, std::uint8_t v) { b.push_back(v); }
inline void add16(Bytes& b, std::uint16_t v) { b.resize(b.size() + 2); put16(b, b.size() - 2, v); }
inline void add32(Bytes& b, std::uint32_t v) { b.resize(b.size() + 4); put32(b, b.size() - 4, v); }
inline void addBytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A data pointer: the page number in the upper 24 bits, the row number on
// that page in the low 8.
inline std::uint32_t dataPointer(std::uint32_t page, std::uint8_t row) { return (page << 8) | row; }

}  // namespace kvarnis::mdb
