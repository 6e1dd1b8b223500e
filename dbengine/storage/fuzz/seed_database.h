#pragma once
// Small sound databases that the storage fuzzer starts from and that the
// walk of damaged files is measured against.
//
// The plain seed (page size 512, four connection slots, so that it stays a
// few dozen pages) holds two tables:
//   "Readings": ID autoincrement, NAME string(20) with a case-insensitive
//     index, CODE integer with a unique index, NOTE memo (short values in
//     small BLOB pages, long ones over several pages of their own), DATA
//     BLOB compressed with ZLIB in blocks of 200 bytes (several blocks per
//     value), and a primary key and a check constraint;
//   "Instruments": TAG string(12) with a unique index, VALUE double with a
//     descending index, a few records.
// The encrypted seed holds "Readings" alone in a database with a password.

#include <cstdint>
#include <string>

namespace kvarnis::engine {

constexpr const char* kSeedPassword = "fuzz";

struct SeedContents {
    int readings = 0;     // records of "Readings"
    int instruments = 0;  // records of "Instruments"
    int blobValues = 0;   // non-empty BLOB values
};

// Creates the plain seed at `fileName`, replacing any file there.
SeedContents BuildPlainSeed(const std::string& fileName);
// Creates the encrypted seed (password kSeedPassword).
SeedContents BuildEncryptedSeed(const std::string& fileName);
// The plain seed with every table's metadata file stored uncompressed (as
// readers accept), so that mutations reach the definitions themselves.
SeedContents BuildPlainMetadataSeed(const std::string& fileName);

}  // namespace kvarnis::engine
