// Filter texts built from typed criteria, set on an engine table: the records
// the table then shows.

#include <gtest/gtest.h>

#include <optional>

#include "dbengine/access/components/components_test_support.h"
#include "platform/dataset/value_text.h"
#include "platform/os/code_page.h"
#include "platform/widgets/dialogs/filter_input_error.h"
#include "platform/widgets/dialogs/filter_text.h"
#include "platform/widgets/dialogs/record_filter.h"

using namespace kvarnis;
using namespace kvarnis::widgets::dialogs;
using dataset::TFieldType;

namespace {

// Checks filter texts by the records they leave visible and not by their wording. Each case turns
// typed criteria into a text with buildFilterText, sets it with applyRecordFilter and compares the
// N values met on a walk over the table with the expected ones. One table of eight rows serves a
// whole test, so each filter replaces the one before it. The rows sit close to the limits being
// tested, such as 2.50004 and 2.49994 around 2,5. A last test checks that a refused filter leaves
// the earlier one working.
std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

struct Day {
    int year, month, day;
};

// A missing value is not written to the table at all, so the field stays null. That differs from
// an empty string, zero or false.
struct Row {
    int n;
    const char* place;  // nullptr: empty
    std::optional<double> pp;
    std::optional<int> code;
    std::optional<Day> made;
    std::optional<bool> fit;
};

// N, Место (indexed), Pp, Код, Дата, Годен; row 4 is empty but for N.
const Row kRows[] = {
    {1, "ТЭЦ-1 котел", 2.5, 1, Day{2020, 12, 31}, true},
    {2, "Котел №2", 2.50004, 2, Day{2021, 1, 1}, false},
    {3, "тэц-2 насос", 2.49994, 3, Day{2020, 6, 15}, true},
    {4, nullptr, {}, {}, {}, {}},
    {5, "O'Brien ' OR 1=1 --", 10.0, 12, Day{1999, 1, 1}, false},
    {6, "a_b 50% [x]", -1.25, 5, Day{2020, 12, 1}, true},
    {7, "Вода", 7.0, 7, Day{2019, 12, 31}, {}},
    {8, "ab c", 3.00006, 8, Day{2020, 12, 15}, false},
};

class FilterOnEngineTable : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::TABSAdvFieldDefs fields;
        fields.Add("N", engine::DeclaredType::Integer);
        fields.Add(ansi("Место"), engine::DeclaredType::String, 40);
        fields.Add("Pp", engine::DeclaredType::Double);
        fields.Add(ansi("Код"), engine::DeclaredType::Smallint);
        fields.Add(ansi("Дата"), engine::DeclaredType::Date);
        fields.Add(ansi("Годен"), engine::DeclaredType::Logical);
        engine::TABSAdvIndexDefs indexes;
        // Puts the place criteria on an indexed field, while the other fields are filtered without
        // an index.
        indexes.Add("ByPlace", ansi("Место"));
        db.Create("Devices", fields, indexes);
        table = db.Table("Devices");
        table->Open();
        for (const Row& r : kRows) {
            table->Append();
            table->FieldByName("N").SetAsInteger(r.n);
            if (r.place) table->FieldByName(ansi("Место")).SetAsString(ansi(r.place));
            if (r.pp) table->FieldByName("Pp").SetAsFloat(*r.pp);
            if (r.code) table->FieldByName(ansi("Код")).SetAsInteger(*r.code);
            if (r.made) {
                // The date field takes an encoded number, so day, month and year are converted
                // first. A date that cannot be encoded stops the setup.
                double date = 0;
                ASSERT_TRUE(dataset::TryEncodeDate(r.made->year, r.made->month, r.made->day, date));
                table->FieldByName(ansi("Дата")).SetAsDateTime({date});
            }
            if (r.fit) table->FieldByName(ansi("Годен")).SetAsBoolean(*r.fit);
            table->Post();
        }
    }

    // N of every record the table shows, in physical order.
    std::vector<int> shown() {
        std::vector<int> out;
        table->First();
        while (!table->Eof()) {
            out.push_back(static_cast<int>(table->FieldByName("N").AsInteger()));
            table->Next();
        }
        // Sorting by N makes the comparison independent of the order of the walk. Repeated numbers
        // are kept, so a record visited twice would still show up as a difference.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Declared before the table so that it is destroyed after it.
    engine::ComponentDatabase db;
    std::unique_ptr<engine::TABSTable> table;
};

FilterCriterion value(const char* field, TFieldType type, const char* text) {
    FilterCriterion c;
    c.fieldName = field;
    c.fieldType = type;
    c.value = text;
    return c;
}

// An empty start or end leaves that side of the range open. The value text stays empty, since the
// range is the input used once byRange is set.
FilterCriterion range(const char* field, TFieldType type, const char* start, const char* end) {
    FilterCriterion c = value(field, type, "");
    c.byRange = true;
    c.rangeStart = start;
    c.rangeEnd = end;
    return c;
}

// The two flags are positional in the table of cases: a lone trailing true means nonMatching,
// while "false, true" means a case-sensitive comparison.
struct Case {
    std::vector<FilterCriterion> criteria;
    std::vector<int> expected;
    bool nonMatching = false;
    bool caseSensitive = false;
};

TEST_F(FilterOnEngineTable, TypedCriteriaShowTheMatchingRecords) {
    using namespace dataset;
    // The expected numbers for places follow from prefix matching: "котел" finds row 2 only,
    // "%котел" also row 1, where the word comes later. "=вод" finds nothing, as "=" compares the
    // whole value. An underscore is literal, so "a_" finds "a_b 50% [x]" but not "ab c", and
    // quotes make "%" literal as well. Apostrophes remain part of the searched text: "x' OR
    // 'a'='a" finds no record instead of all of them.
    auto placeIs = [](const char* text) { return value("Место", ftString, text); };
    // A number matches within half a unit of the fourth decimal: 2,5 covers 2.49995 up to but not
    // including 2.50005, so 2.50004 matches and 2.49994 does not. A partial date covers its whole
    // period, and a range end does too: up to "2019" includes 31.12.2019, and up to "В" includes
    // "Вода". Null separates the two kinds of negation: "<>вода" leaves out the empty row 4, while
    // nonMatching includes it. With two criteria nonMatching negates them together, so row 3,
    // which fails only on "Код", is shown.
    const std::vector<Case> cases = {
        {{placeIs("ТЭЦ")}, {1, 3}},
        {{placeIs("котел")}, {2}},
        {{placeIs("котел")}, {}, false, true},
        {{placeIs("Котел")}, {2}, false, true},
        {{placeIs("%котел")}, {1}, false, true},
        {{placeIs("тэц or котел")}, {1, 2, 3}},
        {{placeIs("null")}, {4}},
        {{placeIs("<>null")}, {1, 2, 3, 5, 6, 7, 8}},
        {{placeIs("%насос")}, {3}},
        {{placeIs("%котел")}, {1, 2}},
        {{placeIs("%котел and тэц")}, {1}},
        {{placeIs("тэц and %котел")}, {1}},
        {{placeIs("=вода")}, {7}},
        {{placeIs("=вод")}, {}},
        {{placeIs("<>вода")}, {1, 2, 3, 5, 6, 8}},
        {{placeIs("a_")}, {6}},
        {{placeIs("Вод%")}, {7}},
        {{placeIs("\"Вод%\"")}, {}},
        {{placeIs("\"a_b 50%\"")}, {6}},
        {{placeIs("a%50")}, {6}},
        {{placeIs("%[x]")}, {6}},
        {{placeIs("O'Brien ' OR 1=1 --")}, {5}},
        {{placeIs("\"O'Brien ' OR 1=1 --\"")}, {5}},
        {{placeIs("x' OR 'a'='a")}, {}},
        {{placeIs("') OR (1=1")}, {}},
        {{placeIs("' OR 1=1 --")}, {}},
        {{placeIs("*")}, {}},
        {{value("Pp", ftFloat, "2,5")}, {1, 2}},
        {{value("Pp", ftFloat, "2,4999")}, {3}},
        {{value("Pp", ftFloat, ">2,5")}, {5, 7, 8}},
        {{value("Pp", ftFloat, "3")}, {}},
        {{value("Pp", ftFloat, "3,0001")}, {8}},
        {{value("Pp", ftFloat, "<0")}, {6}},
        {{value("Pp", ftFloat, "<>2,5")}, {3, 5, 6, 7, 8}},
        {{value("Pp", ftFloat, ">5 and <10")}, {7}},
        {{value("Pp", ftFloat, "null or -1,25")}, {4, 6}},
        {{value("Код", ftSmallint, "12")}, {5}},
        {{value("Код", ftSmallint, "<>12")}, {1, 2, 3, 6, 7, 8}},
        {{value("Дата", ftDate, "2020")}, {1, 3, 6, 8}},
        {{value("Дата", ftDate, "12.2020")}, {1, 6, 8}},
        {{value("Дата", ftDate, "31.12.2020")}, {1}},
        {{value("Дата", ftDate, "<2020")}, {5, 7}},
        {{value("Дата", ftDate, "<>2020")}, {2, 5, 7}},
        {{value("Годен", ftBoolean, "да")}, {1, 3, 6}},
        {{value("Годен", ftBoolean, "нет")}, {2, 5, 8}},
        {{value("Годен", ftBoolean, "null")}, {4, 7}},
        {{range("Место", ftString, "А", "В")}, {7}},
        // Russian collation puts Cyrillic letters before Latin ones.
        {{range("Место", ftString, "", "В")}, {7}},
        {{range("Место", ftString, "", "Т")}, {1, 2, 3, 7}},
        {{range("Pp", ftFloat, "2,5", "7")}, {1, 2, 7, 8}},
        {{range("Дата", ftDate, "", "2019")}, {5, 7}},
        {{range("Код", ftSmallint, "3", "7")}, {3, 6, 7}},
        {{placeIs("тэц"), value("Годен", ftBoolean, "да")}, {1, 3}},
        {{placeIs("тэц")}, {2, 4, 5, 6, 7, 8}, true},
        {{value("Pp", ftFloat, "2,5")}, {3, 4, 5, 6, 7, 8}, true},
        {{placeIs("тэц"), value("Код", ftSmallint, "1")}, {2, 3, 4, 5, 6, 7, 8}, true},
        {{value("Дата", ftDate, "<2020")}, {1, 2, 3, 4, 6, 8}, true},
    };
    for (const Case& c : cases) {
        const std::string text = buildFilterText(c.criteria, c.nonMatching);
        // Adds the built text to a failure message, which otherwise would not tell which case
        // failed.
        SCOPED_TRACE(text);
        applyRecordFilter(*table, text, c.caseSensitive);
        EXPECT_TRUE(table->Filtered());
        EXPECT_EQ(shown(), c.expected);
        // The count is checked besides the walk, because the table reports it separately and both
        // have to respect the filter.
        EXPECT_EQ(table->RecordCount(), static_cast<int>(c.expected.size()));
    }
    // An empty text takes the filter off, and the eight rows are visible again.
    applyRecordFilter(*table, "", false);
    EXPECT_FALSE(table->Filtered());
    EXPECT_EQ(table->RecordCount(), 8);
}

TEST_F(FilterOnEngineTable, ARefusedFilterLeavesThePreviousOneInPlace) {
    applyRecordFilter(*table, buildFilterText({value("Место", dataset::ftString, "тэц")}, false),
                      false);
    // The text is read back from the table, so the later comparison is with what the table itself
    // held and does not depend on how the built text is stored.
    const std::string before = table->Filter();
    // The text names a field the table does not have, so the failure comes from the table when the
    // filter is set.
    EXPECT_THROW(applyRecordFilter(*table, "[Нет такого] = 1", false), std::exception);
    EXPECT_TRUE(table->Filtered());
    EXPECT_EQ(table->Filter(), before);
    // Equal properties would not prove that the old filter still works, so the records are walked
    // again.
    EXPECT_EQ(shown(), (std::vector<int>{1, 3}));
}

}  // namespace
