// The names' totals over engine tables: against a direct count of the same
// rows (names nobody carries, letter case, every indicator value), the one
// name step giving the same totals, the progress, and the replacement counts.

#include "registry/views/instruments/name_totals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "dbengine/access/components/abs_table.h"
#include "platform/dataset/field.h"
#include "platform/os/code_page.h"
#include "registry/schema/demo_rows.h"
#include "registry/views/instruments/replacement_state.h"
#include "registry/workspace/delivered_databases_fixture.h"

using namespace kvarnis;
using namespace kvarnis::views::instruments;
namespace fs = std::filesystem;

namespace {

// One source row for the instruments table; the same rows feed both the table and the direct
// count.
struct InstrumentRow {
    const char* name;
    const char* indicator;  // nullptr: the field stays empty
};

// Every indicator value under one name, letter case, empty names, a name
// that is not in the list.
const InstrumentRow kInstruments[] = {
    {"Манометр", "Нет"}, {"Манометр", "No"},  {"Манометр", ""},    {"Манометр", nullptr},
    {"Манометр", "Да"},  {"Манометр", "Yes"}, {"манометр", "Нет"}, {"Датчик", "Нет"},
    {"Датчик", "Да"},    {"Датчик", "Нет"},   {"", "Нет"},         {"Без списка", "Нет"},
};
// `Термометр` is carried by no instrument and has to end at 0, while the instrument `Без списка`
// has no row here and must not add to any total.
const char* const kNames[] = {"Манометр", "манометр", "Термометр", "Датчик"};

std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

// Gives each test two open, emptied tables, so the counts depend on the rows the test adds and not
// on the delivered data.
class NameTotalsTest : public registry::testing::DeliveredDatabasesTest {
  protected:
    void SetUp() override {
        DeliveredDatabasesTest::SetUp();
        openCopy();  // stops at the instrument frame, which is not made here
        instruments = table("T1", "Instrument");
        names = table("T2", "Marki");
    }
    void TearDown() override {
        // The tables are released before the base class tears down the databases they were opened
        // on.
        instruments.reset();
        names.reset();
        DeliveredDatabasesTest::TearDown();
    }

    static std::unique_ptr<engine::TABSTable> table(const std::string& object, const char* name) {
        auto t = std::make_unique<engine::TABSTable>(object);
        t->SetSessionName("s2");
        t->SetDatabaseName("DataWork");
        t->SetTableName(ansi(name));
        t->Open();
        // Delete leaves the cursor on the following record, so the loop needs no Next and ends
        // when the table is empty.
        t->First();
        while (!t->Eof()) t->Delete();
        return t;
    }

    void fill() {
        for (const InstrumentRow& row : kInstruments) {
            instruments->Append();
            instruments->FieldByName(ansi(kInstrumentNameField)).SetAsString(ansi(row.name));
            // Leaves the field untouched for nullptr, whereas an empty string is stored
            // explicitly. Both cases have to count as a clear box.
            if (row.indicator)
                instruments->FieldByName(ansi(kIndicatorField)).SetAsString(ansi(row.indicator));
            instruments->Post();
        }
        int n = 1;
        for (const char* name : kNames) {
            names->Append();
            names->FieldByName("NRec").SetAsInteger(n++);
            names->FieldByName(ansi(kMarkiNameField)).SetAsString(ansi(name));
            // A count cannot be -1, so a row that the computation skipped shows up in the
            // comparison.
            names->FieldByName(ansi(kMarkiTotalField)).SetAsInteger(-1);
            names->Post();
        }
    }

    // The count straight from the rows above, with the check box's meaning.
    static std::map<std::string, int> directCounts() {
        // Uses indicatorChecked on UTF-8 text, while the tested code uses IndicatorReader on ANSI
        // text. Equal results therefore also show that the two readings agree.
        std::map<std::string, int> counts;
        for (const char* name : kNames) {
            int n = 0;
            for (const InstrumentRow& row : kInstruments) {
                const bool boxClear = !indicatorChecked(row.indicator ? row.indicator : "");
                if (std::string_view(row.name) == name && boxClear) ++n;
            }
            // Stores names with no match as 0, as the computation writes them; leaving them out
            // would make the maps differ.
            counts[name] = n;
        }
        return counts;
    }

    // Converts the names back to UTF-8 so that the result compares directly with directCounts. The
    // map sorts by name, so the table's current index does not matter, but the walk leaves `names`
    // at its end.
    std::map<std::string, int> storedTotals() {
        std::map<std::string, int> totals;
        for (names->First(); !names->Eof(); names->Next()) {
            totals[os::ansiToUtf8(names->FieldByName(ansi(kMarkiNameField)).AsString())] =
                static_cast<int>(names->FieldByName(ansi(kMarkiTotalField)).AsInteger());
        }
        return totals;
    }

    std::unique_ptr<engine::TABSTable> instruments, names;
};

}  // namespace

TEST_F(NameTotalsTest, TotalsEqualADirectCountOfTheRowsWhoseBoxIsClear) {
    fill();
    // `Манометр` has six rows, of which `Да` and `Yes` drop out, leaving 4. `манометр` is a
    // separate name with 1, and `Датчик` has three rows less one checked, which gives 2.
    const std::map<std::string, int> expected = {
        {"Манометр", 4}, {"манометр", 1}, {"Термометр", 0}, {"Датчик", 2}};
    // Checks the direct count against the handwritten numbers first, since other tests use it as
    // their reference.
    ASSERT_EQ(directCounts(), expected);

    std::vector<std::pair<int, int>> progress;
    EXPECT_EQ(computeNameTotals(*instruments, *names,
                                [&](int done, int total) { progress.emplace_back(done, total); }),
              4);
    EXPECT_EQ(storedTotals(), expected);
    // One call follows each written name, with the total fixed at four from the start.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

// Starts from the opposite state, a filtered instruments table and names on their last row, so the
// end position cannot be right by accident.
TEST_F(NameTotalsTest, EndsOnTheFirstRowsWithTheInstrumentsUnfiltered) {
    fill();
    instruments->SetOnFilterRecord(nameStepFilter(*names));
    instruments->SetFiltered(true);
    names->Last();
    computeNameTotals(*instruments, *names);
    EXPECT_FALSE(instruments->Filtered());
    // All twelve rows are visible again, including those without a name or with a checked box.
    EXPECT_EQ(instruments->RecordCount(), static_cast<int>(std::size(kInstruments)));
    EXPECT_EQ(instruments->RecNo(), 1);
    EXPECT_EQ(names->RecNo(), 1);
}

// Runs the filter way first and the single pass afterwards over the same rows, and expects the
// same totals from both.
TEST_F(NameTotalsTest, NameStepsGiveTheSameTotalsAsTheOnePassCount) {
    fill();
    instruments->SetOnFilterRecord(nameStepFilter(*names));
    // Filling leaves the cursor on the last appended name, so without this the steps would skip
    // the earlier ones.
    names->First();
    while (!names->Eof()) runNameStep(*instruments, *names);
    instruments->SetFiltered(false);
    const auto stepped = storedTotals();
    EXPECT_EQ(stepped, directCounts());
    // Also shows that a second run over totals already stored does not add to them.
    computeNameTotals(*instruments, *names);
    EXPECT_EQ(storedTotals(), stepped);
}

TEST_F(NameTotalsTest, AnOrderByTheTotalsItselfVisitsEveryNameOnce) {
    fill();
    // The totals start at -1 and each written one is at least 0, so every write moves its row
    // behind those still waiting.
    names->SetIndexFieldNames(ansi(kMarkiTotalField));
    std::vector<int> seen;
    computeNameTotals(*instruments, *names, [&](int done, int) { seen.push_back(done); });
    // The number of calls shows that no row was skipped or repeated; the stored totals below show
    // that each got its own count.
    EXPECT_EQ(seen.size(), std::size(kNames));
    names->SetIndexFieldNames("");
    EXPECT_EQ(storedTotals(), directCounts());
}

// Without names there are no bookmarks, so the write loop and the progress call do not run.
TEST_F(NameTotalsTest, EmptyTablesWriteNothing) {
    int calls = 0;
    EXPECT_EQ(computeNameTotals(*instruments, *names, [&](int, int) { ++calls; }), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(NameTotalsTest, ReplacementCountsWalkTheWholeTable) {
    const double today = 45000.0;
    // The dates 45 days and 1 day back are overdue, and those 30 and 90 days ahead are due soon.
    // Day 91 lies just past the limit, and the row without a date belongs to neither group.
    const std::optional<double> dues[] = {today - 45, today - 1,  today + 30,
                                          today + 90, today + 91, std::nullopt};
    for (const auto& due : dues) {
        instruments->Append();
        if (due) instruments->FieldByName(ansi(kReplacementDateField)).SetAsDateTime({*due});
        instruments->Post();
    }
    const ReplacementCounts counts = countReplacementStates(*instruments, {today});
    EXPECT_EQ(counts.overdue, 2);
    EXPECT_EQ(counts.dueSoon, 2);
}
