// The rows both sides of table-sqlite store: the same characters in either
// encoding, within the schema's widths, with the keys the steps look up.

#include "bench/uchet_rows.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/os/code_page.h"

namespace kvarnis::bench {
namespace {

TEST(UchetRows, ColumnsFollowTheSchemaBehindTheKey) {
    const auto& columns = UchetColumns();
    EXPECT_EQ(columns[static_cast<std::size_t>(UchetKeyColumn())].name, "ID");
    EXPECT_EQ(columns[static_cast<std::size_t>(UchetPipeColumn())].name, "Трубопровод");
    EXPECT_EQ(columns[static_cast<std::size_t>(UchetPipeColumn())].type, schema::FieldType::String);
    EXPECT_EQ(columns[static_cast<std::size_t>(UchetKindColumn())].name, "КодВида");
    EXPECT_EQ(columns[static_cast<std::size_t>(UchetMeterNumberColumn())].name, "УчетНомер");
    EXPECT_EQ(columns[static_cast<std::size_t>(UchetMeterNumberColumn())].type,
              schema::FieldType::SmallInt);
    EXPECT_EQ(std::set<std::string>({columns[1].name, columns.back().name}),
              (std::set<std::string>{"НомерПП", "Потребитель"}));
}

TEST(UchetRows, BothEncodingsCarryTheSameRowWithinTheWidths) {
    const UchetRowMaker ansi(TextEncoding::Ansi);
    const UchetRowMaker utf8(TextEncoding::Utf8);
    const auto& columns = UchetColumns();
    UchetRow a, u;
    std::set<std::string> pipes;
    for (std::int64_t id : {1, 2, 17, 99999}) {
        for (int revision : {0, 1}) {
            ansi.Fill(id, revision, a);
            utf8.Fill(id, revision, u);
            EXPECT_EQ(a.numbers, u.numbers);
            EXPECT_EQ(a.numbers[static_cast<std::size_t>(UchetKeyColumn())], id);
            for (std::size_t c = 0; c < columns.size(); ++c) {
                EXPECT_EQ(os::ansiToUtf8(a.texts[c]), u.texts[c]) << id << " " << columns[c].name;
                if (columns[c].type == schema::FieldType::String) {
                    EXPECT_LE(static_cast<int>(a.texts[c].size()), columns[c].width);
                }
            }
            const std::string pipe = u.texts[static_cast<std::size_t>(UchetPipeColumn())];
            EXPECT_EQ(pipe, utf8.PipeName(id, revision));
            pipes.insert(pipe);
        }
    }
    // The update step really changes the indexed text.
    EXPECT_GT(pipes.size(), 4u);
}

TEST(UchetRows, CharactersCountTheSameInBothEncodings) {
    const std::string text = "Котёл №5 °C";
    EXPECT_EQ(CountCharacters(text, TextEncoding::Utf8), 11);
    EXPECT_EQ(CountCharacters(os::utf8ToAnsi(text), TextEncoding::Ansi), 11);
}

TEST(UchetRows, LookupKeysStayInsideTheTable) {
    const auto keys = LookupKeys(1000, 37);
    EXPECT_EQ(keys.size(), 1000u);
    for (std::int64_t k : keys) EXPECT_TRUE(k >= 1 && k <= 37) << k;
    EXPECT_EQ(std::set<std::int64_t>(keys.begin(), keys.end()).size(), 37u);
    EXPECT_EQ(keys, LookupKeys(1000, 37));
}

}  // namespace
}  // namespace kvarnis::bench
