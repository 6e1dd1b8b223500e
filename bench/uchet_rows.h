#pragma once
// The rows of the table-sqlite workload: the stored fields of the register
// table UCHET1 (from the registry schema) behind an integer key "ID" that the
// benchmark adds so that every row can be looked up, filled from a fixed seed
// so that both sides store exactly the same values.
//
// Texts are Cyrillic words, numbers and the "№" sign; each side asks for them
// in its own encoding (the engine's ANSI code page, or UTF-8 for SQLite),
// made from pieces that exist in both, so a text has the same characters on
// both sides. Dates are day numbers (1 = 1 January 0001), the engine's own
// representation; SQLite stores the same integers.

#include <cstdint>
#include <string>
#include <vector>

#include "registry/schema/schema_types.h"

namespace kvarnis::bench {

struct UchetColumn {
    std::string name;  // UTF-8, as in the schema
    schema::FieldType type = schema::FieldType::Integer;
    int width = 0;     // characters, String only
};

// "ID" first, then UCHET1's fields in stored order.
const std::vector<UchetColumn>& UchetColumns();
// The columns of the three indexes, one column each: the key, the pipeline
// name (a Cyrillic text, the one the update step changes) and the meter kind.
int UchetKeyColumn();
int UchetPipeColumn();
int UchetKindColumn();
// The meter number: a SmallInt no index holds.
int UchetMeterNumberColumn();

// One row: per column either a number (integers, dates) or a text.
struct UchetRow {
    std::vector<std::int64_t> numbers;
    std::vector<std::string> texts;
};

enum class TextEncoding { Ansi, Utf8 };

class UchetRowMaker {
  public:
    explicit UchetRowMaker(TextEncoding encoding);
    // The row with key `id` as inserted; `revision` 1 is the same row after
    // the update step changed its pipeline name.
    void Fill(std::int64_t id, int revision, UchetRow& row) const;
    std::string PipeName(std::int64_t id, int revision) const;

  private:
    std::string text(std::uint64_t seed, int width) const;
    TextEncoding encoding_;
    std::vector<std::string> words_;  // in encoding_
    std::string numberSign_;
};

// Characters of a text in `encoding` (bytes for ANSI, code points for
// UTF-8): how the sides agree on what they read.
std::int64_t CountCharacters(const std::string& text, TextEncoding encoding);
std::int64_t CountCharacters(const char* text, std::size_t bytes, TextEncoding encoding);

// Keys for the lookup step: `count` keys in 1..rows from a fixed seed.
std::vector<std::int64_t> LookupKeys(long count, long rows);

}  // namespace kvarnis::bench
