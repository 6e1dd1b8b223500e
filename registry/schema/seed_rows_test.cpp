// Checks of every delivered row: the template's dictionaries (seed_rows.cpp), the
// demo subdivision and the start database's rows (demo_rows.cpp).

#include "registry/schema/seed_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "registry/schema/demo_rows.h"
#include "registry/schema/name_case.h"
#include "registry/schema/row_values.h"
#include "registry/schema/schema.h"

namespace kvarnis::schema {
namespace {

// Whether windows-1251, the code page the engine stores text in, holds the
// character: ASCII, the Cyrillic block it covers and its punctuation.
bool inWindows1251(char32_t c) {
    static const std::set<char32_t> kUpperHalf = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
        0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E,
        0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC,
        0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
        0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    };
    return c < 0x80 || (c >= 0x0410 && c <= 0x044F) || kUpperHalf.count(c) == 1;
}

std::vector<char32_t> codePoints(std::string_view utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = len == 1 ? b : b & (0x3F >> (len - 1));
        for (int k = 1; k < len && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

bool encodable(std::string_view utf8) {
    if (!isValidUtf8(utf8)) return false;
    for (char32_t c : codePoints(utf8)) {
        if (!inWindows1251(c)) return false;
    }
    return true;
}

std::vector<TableRows> everyDeliveredBlock() {
    std::vector<TableRows> blocks(templateRows().begin(), templateRows().end());
    blocks.insert(blocks.end(), demoSubdivision().rows.begin(), demoSubdivision().rows.end());
    blocks.insert(blocks.end(), startRows().begin(), startRows().end());
    return blocks;
}

// All values of one field over the template rows and, optionally, the demo rows.
std::vector<std::string_view> valuesOf(std::string_view tableName, std::string_view fieldName,
                                       bool withDemo) {
    std::vector<TableRows> blocks(templateRows().begin(), templateRows().end());
    if (withDemo) {
        blocks.insert(blocks.end(), demoSubdivision().rows.begin(), demoSubdivision().rows.end());
    }
    std::vector<std::string_view> values;
    for (const TableRows& block : blocks) {
        if (!namesEqual(block.table, tableName)) continue;
        const auto columns = splitNames(block.columns);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (!namesEqual(columns[c], fieldName)) continue;
            for (const auto& row : rowsOf(block)) {
                if (!row[c].empty()) values.push_back(row[c]);
            }
        }
    }
    return values;
}

TEST(DeliveredRows, EveryCellFitsItsField) {
    for (const TableRows& block : everyDeliveredBlock()) {
        const Table* t = findTable(block.table);
        ASSERT_NE(t, nullptr) << block.table;
        EXPECT_EQ(t->name, block.table);
        const auto columns = splitNames(block.columns);
        ASSERT_FALSE(columns.empty()) << block.table;
        ASSERT_EQ(block.cells.size() % columns.size(), 0u) << block.table;
        EXPECT_FALSE(block.cells.empty()) << block.table;

        std::vector<const Field*> fields;
        std::set<std::string> seen;
        for (std::string_view name : columns) {
            const Field* f = findField(*t, name);
            ASSERT_NE(f, nullptr) << block.table << "." << name;
            EXPECT_EQ(f->name, name) << block.table;
            EXPECT_TRUE(seen.insert(upperCaseName(name)).second) << block.table << "." << name;
            fields.push_back(f);
        }
        for (const auto& row : rowsOf(block)) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                EXPECT_TRUE(cellFits(*fields[c], row[c]))
                    << block.table << "." << fields[c]->name << " = \"" << row[c] << "\"";
                EXPECT_TRUE(encodable(row[c])) << block.table << " \"" << row[c] << "\"";
            }
        }
    }
}

TEST(DeliveredRows, UniqueIndexesHoldOverTemplateAndDemo) {
    for (const Table* t : allTables()) {
        for (const Index& index : t->indexes) {
            if (!index.unique && !index.primary) continue;
            std::set<std::string> keys;
            for (std::string_view v : valuesOf(t->name, index.fields, true)) {
                EXPECT_TRUE(keys.insert(upperCaseName(v)).second) << t->name << " " << v;
            }
        }
    }
}

TEST(DeliveredRows, EveryDictionaryStartsFilledAndNumbered) {
    for (const Table* t : tablesOf(Database::Template)) {
        const bool dictionary = t->role == TableRole::Dictionary || t->role == TableRole::Lookup ||
                                t->role == TableRole::SimpleDictionary;
        std::size_t rows = 0;
        for (const TableRows& block : templateRows()) {
            if (block.table == t->name) rows += rowsOf(block).size();
        }
        EXPECT_EQ(rows > 0, dictionary) << t->name;
        if (!dictionary || t->sequenceField.empty()) continue;
        // Sequence numbers 1..n, as a renumbering sort would leave them.
        const auto numbers = valuesOf(t->name, t->sequenceField, false);
        ASSERT_EQ(numbers.size(), rows) << t->name;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            EXPECT_EQ(numbers[i], std::to_string(i + 1)) << t->name;
        }
    }
    EXPECT_EQ(valuesOf("SrokSluj", "Количество лет", false),
              (std::vector<std::string_view>{"5", "8", "10", "12", "15"}));
    EXPECT_EQ(valuesOf("TekSostojn", "TekSostojn", false),
              (std::vector<std::string_view>{"В работе", "В резерве", "В ремонте", "Списан"}));
}

TEST(DeliveredRows, KindsOfMeasurementOfferSomeOnTabOne) {
    const auto namber = valuesOf("VidIzmeren", "Namber", false);
    const auto n = valuesOf("VidIzmeren", "N", false);
    const auto kod = valuesOf("VidIzmeren", "Kod", false);
    ASSERT_EQ(namber.size(), n.size());
    ASSERT_EQ(kod.size(), n.size());
    EXPECT_NE(std::count(namber.begin(), namber.end(), "1"), 0);
    EXPECT_NE(std::count(namber.begin(), namber.end(), "1"), static_cast<long>(namber.size()));
}

// A delivered dictionary value copied into a register is never cut on entry.
TEST(DeliveredRows, DictionaryValuesFitEveryFieldTheyFeed) {
    for (const Feed& feed : allFeeds()) {
        const Field& to = *findField(feed.targetTable, feed.targetField);
        for (std::string_view v : valuesOf(feed.sourceTable, feed.sourceField, false)) {
            if (to.type == FieldType::String) {
                EXPECT_LE(characterCount(v), static_cast<std::size_t>(to.editedLength()))
                    << feed.sourceTable << " \"" << v << "\" -> " << feed.targetTable << "."
                    << feed.targetField;
            } else {
                EXPECT_TRUE(cellFits(to, v))
                    << feed.targetTable << "." << feed.targetField << " " << v;
            }
        }
    }
}

// The demo looks like data entered through the drop-downs.
TEST(DeliveredRows, DemoRegisterValuesComeFromTheDictionaries) {
    for (const TableRows& block : demoSubdivision().rows) {
        const Table* t = findTable(block.table);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->role == TableRole::Register || t->role == TableRole::InstrumentList)
            << block.table;
        const auto columns = splitNames(block.columns);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Field* f = findField(*t, columns[c]);
            ASSERT_NE(f, nullptr);
            const Page page = t->role == TableRole::Register ? Page::Register : Page::Instruments;
            EXPECT_TRUE(f->isExposedOn(page)) << block.table << "." << columns[c];
            const Feed* feed = feedOf(block.table, columns[c]);
            if (feed == nullptr) continue;
            std::set<std::string_view> offered;
            const auto values = valuesOf(feed->sourceTable, feed->sourceField, false);
            const auto filter = feed->filtered()
                                    ? valuesOf(feed->sourceTable, feed->filterField, false)
                                    : std::vector<std::string_view>{};
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (!feed->filtered() || filter.at(i) == std::to_string(feed->filterValue)) {
                    offered.insert(values[i]);
                }
            }
            for (const auto& row : rowsOf(block)) {
                if (row[c].empty()) continue;
                EXPECT_EQ(offered.count(row[c]), 1u)
                    << block.table << "." << columns[c] << " \"" << row[c] << "\"";
            }
        }
    }
}

TEST(DeliveredRows, StartDatabaseListsTheDemoSubdivisionFirstThenTheEmptyOnes) {
    const DemoSubdivision& demo = demoSubdivision();
    EXPECT_EQ(demo.name, "Котельный цех");
    EXPECT_TRUE(subdivisionDatabasePath(demo.name).has_value());
    EXPECT_EQ(valuesOf("Pred", "Name", false).size(), 0u);  // not a template table
    ASSERT_EQ(startRows().size(), 1u);
    const auto rows = rowsOf(startRows()[0]);
    ASSERT_EQ(rows.size(), 1 + emptySubdivisions().size());
    EXPECT_EQ(splitNames(startRows()[0].columns),
              (std::vector<std::string_view>{"Number", "Name"}));
    EXPECT_EQ(rows[0][0], std::to_string(demo.code));
    EXPECT_EQ(rows[0][1], demo.name);
    for (std::size_t i = 0; i < emptySubdivisions().size(); ++i) {
        EXPECT_EQ(rows[i + 1][0], std::to_string(i + 2));
        EXPECT_EQ(rows[i + 1][1], emptySubdivisions()[i]);
        EXPECT_TRUE(subdivisionDatabasePath(emptySubdivisions()[i]).has_value());
    }
    std::set<std::string_view> registers;
    for (const TableRows& block : demo.rows) registers.insert(block.table);
    for (int tab = 1; tab <= 8; ++tab)
        EXPECT_EQ(registers.count(registerOnTab(tab)->name), 1u) << tab;
    EXPECT_EQ(registers.count("Instrument"), 1u);
}

}  // namespace
}  // namespace kvarnis::schema
