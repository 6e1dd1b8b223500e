// The renumbering after a sort, over an engine table: numbers follow the new
// order, the current record is kept, an empty table is left alone.

#include "registry/views/instruments/renumbering.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dbengine/access/components/abs_table.h"
#include "platform/dataset/field.h"
#include "platform/os/code_page.h"
#include "registry/workspace/delivered_databases_fixture.h"

using namespace kvarnis;
namespace fs = std::filesystem;

namespace {

std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

// Opens `Marki` from a copy of the delivered databases and empties it, so the numbering starts
// from the rows each test appends.
class RenumberingTest : public registry::testing::DeliveredDatabasesTest {
  protected:
    void SetUp() override {
        DeliveredDatabasesTest::SetUp();
        openCopy();  // stops at the instrument frame, which is not made here
        marki = std::make_unique<engine::TABSTable>("T2");
        marki->SetSessionName("s2");
        marki->SetDatabaseName("DataWork");
        marki->SetTableName("Marki");
        marki->Open();
        // Delete leaves the cursor on the following record, so the loop goes without Next.
        marki->First();
        while (!marki->Eof()) marki->Delete();
    }
    void TearDown() override {
        // Releases the table before the base class tears down its databases.
        marki.reset();
        DeliveredDatabasesTest::TearDown();
    }

    std::unique_ptr<engine::TABSTable> marki;
};

}  // namespace

TEST_F(RenumberingTest, NumbersFollowTheNewOrderAndTheCurrentRecordIsKept) {
    const char* names[] = {"Весы", "Амперметр", "Манометр", "Барометр"};
    // The start numbers 40, 39, 38, 37 lie outside the expected 1..4, so a record left unnumbered
    // would show.
    int n = 40;
    for (const char* name : names) {
        marki->Append();
        marki->FieldByName("NRec").SetAsInteger(n--);
        marki->FieldByName("NameMarki").SetAsString(ansi(name));
        marki->Post();
    }
    marki->SetIndexFieldNames("NameMarki");
    // Puts the cursor on a known record under the new order, which the renumbering has to return
    // to.
    ASSERT_TRUE(marki->Locate("NameMarki", {dataset::TFieldValue(ansi("Манометр"))}, {}));

    views::instruments::renumber(*marki, "NRec");

    EXPECT_EQ(os::ansiToUtf8(marki->FieldByName("NameMarki").AsString()), "Манометр");
    EXPECT_FALSE(marki->ControlsDisabled());
    std::vector<std::pair<std::string, std::int64_t>> rows;
    // Reading by `NRec` after the index changed shows that the numbers alone now carry the
    // alphabetical order.
    marki->SetIndexFieldNames("NRec");
    for (marki->First(); !marki->Eof(); marki->Next())
        rows.emplace_back(os::ansiToUtf8(marki->FieldByName("NameMarki").AsString()),
                          marki->FieldByName("NRec").AsInteger());
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"Амперметр", 1}, {"Барометр", 2}, {"Весы", 3}, {"Манометр", 4}};
    EXPECT_EQ(rows, expected);
}

// The walk ends at once, and the dataset has to be back in browse state with its controls enabled.
TEST_F(RenumberingTest, AnEmptyTableIsLeftAlone) {
    views::instruments::renumber(*marki, "NRec");
    EXPECT_TRUE(marki->IsEmpty());
    EXPECT_EQ(marki->State(), dataset::dsBrowse);
    EXPECT_FALSE(marki->ControlsDisabled());
}

// The table holds a row, so the exception comes from the field lookup and not from an empty walk.
// The lookup precedes DisableControls and the first Edit, hence the unchanged state checked below.
TEST_F(RenumberingTest, AMissingSequenceFieldFailsBeforeAnyChange) {
    marki->Append();
    marki->FieldByName("NameMarki").SetAsString(ansi("Весы"));
    marki->Post();
    EXPECT_THROW(views::instruments::renumber(*marki, "НетТакого"), std::exception);
    EXPECT_FALSE(marki->ControlsDisabled());
    EXPECT_EQ(marki->State(), dataset::dsBrowse);
}
