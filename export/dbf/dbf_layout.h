#pragma once
// The bytes of a dBASE III table file (.dbf), little-endian, packed:
//
//   table header, 32 bytes
//     0      version: 0x03, or 0x83 when the table has a memo file
//     1..3   date of the last update: year - 1900, month, day
//     4..7   number of records (uint32)
//     8..9   header length = 32 + 32 x fields + 1 (uint16)
//     10..11 record length = 1 + the sum of the field lengths (uint16)
//     12..28 zero
//     29     language driver: the code page of the texts (languageDriverFor)
//     30..31 zero
//   one field descriptor per field, 32 bytes each
//     0..10  field name, upper case, zero-filled (at most 10 characters, so
//            byte 10 is always the terminating zero)
//     11     type letter: C, N, D, L or M
//     12..15 offset of the field within the record data, counted after the
//            deletion byte (uint32)
//     16     field length
//     17     decimal count
//     18..31 zero
//   0x0D     end of the descriptors
//   records  each a deletion byte ' ' (not deleted), then every field's
//            fixed-length text in descriptor order
//   0x1A     end of the file
//
// Readers take the year byte as years since 1900 (dBASE and every program
// after it: 2024 is 124) and the language driver byte as the character set
// of the texts; without it they read Cyrillic as their own default.

#include <cstdint>
#include <string>
#include <vector>

namespace kvarnis::qexport::dbf {

inline constexpr char kVersionPlain = 0x03;
inline constexpr char kVersionWithMemo = static_cast<char>(0x83);
inline constexpr char kDescriptorsEnd = 0x0D;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kRecordNotDeleted = ' ';
inline constexpr int kHeaderSize = 32;
inline constexpr int kDescriptorSize = 32;
inline constexpr int kNameLength = 10;
// Where the record count sits in the header.
inline constexpr int kRecordCountOffset = 4;

struct DbfDate {
    int year = 1900, month = 1, day = 1;
};

struct DbfField {
    std::string name;  // ANSI, upper case, at most 10 characters
    char type = 'C';
    int length = 0;    // 1..255
    int decimals = 0;
    int offset = 0;    // within the record data, after the deletion byte
};

// The 32-byte table header.
std::string tableHeader(bool withMemo, DbfDate updated, std::uint32_t records, int fieldCount,
                        int recordLength, std::uint8_t languageDriver);
// The 32-byte descriptor of one field.
std::string fieldDescriptor(const DbfField& field);
// The 4 little-endian bytes of a count (the record count at kRecordCountOffset,
// the next free block of a memo file).
std::string uint32Bytes(std::uint32_t records);

// The language driver byte for an ANSI code page as ICU names it
// ("windows-1251" -> 0xC9); 0 (no mark) for a code page without one.
std::uint8_t languageDriverFor(const std::string& codePage);

// Lays the fields out one after the other: each field's offset is the sum
// of the lengths before it. Returns the record length (deletion byte included).
int layOutFields(std::vector<DbfField>& fields);

}  // namespace kvarnis::qexport::dbf
