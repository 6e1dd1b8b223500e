// Navigation, counts, record numbers and bookmarks of a cursor, in physical
// and index order, with and without filters and ranges.

#include <gmock/gmock.h>

#include "dbengine/access/cursor/cursor_test_support.h"

namespace kvarnis::engine {
namespace {

using ::testing::ElementsAre;
using TIO = dataset::TIndexOptions;

// Code (unique), Name (indexed), Kind; inserted in the order Pump, Valve,
// Gauge, Meter, Filter.
struct DevicesTable : ::testing::Test {
    CursorDatabase db;
    std::unique_ptr<TABSLocalCursor> cursor;
    void SetUp() override {
        TABSAdvFieldDefs fields;
        fields.Add("Code", DeclaredType::Integer);
        fields.Add("Name", DeclaredType::String, 20);
        fields.Add("Kind", DeclaredType::String, 10);
        TABSAdvIndexDefs indexes;
        indexes.Add("ByCode", "Code", TIO{dataset::ixUnique});
        indexes.Add("ByName", "Name");
        cursor = db.Create("Devices", fields, indexes);
        for (auto [code, name, kind] :
             std::vector<std::tuple<int, const char*, const char*>>{{3, "Pump", "mech"},
                                                                    {1, "Valve", "mech"},
                                                                    {2, "Gauge", "kip"},
                                                                    {4, "Meter", "kip"},
                                                                    {5, "Filter", "mech"}})
            ASSERT_EQ(
                Insert(*cursor, {{"Code", Int(code)}, {"Name", Text(name)}, {"Kind", Text(kind)}}),
                erOk);
    }
};

TEST(CursorEmptyTable, NextAnswersEofCountZeroRecNoMinusOne) {
    CursorDatabase db;
    TABSAdvFieldDefs fields;
    fields.Add("Name", DeclaredType::String, 10);
    TABSAdvIndexDefs indexes;
    indexes.Add("ByName", "Name");
    auto cursor = db.Create("Empty", fields, indexes);
    auto buffer = Buffer(*cursor);
    for (const std::string index : {"", "ByName"}) {
        cursor->SetIndexName(index);
        cursor->First();
        EXPECT_EQ(cursor->GetRecord(TABSGetMode::Next, buffer.data()), cgrEOF);
        EXPECT_EQ(cursor->GetRecord(TABSGetMode::Prior, buffer.data()), cgrEOF);
        EXPECT_EQ(cursor->RecordCount(), 0);
        EXPECT_EQ(cursor->GetRecNo(), -1);
        cursor->SetFilterExpression("Name = 'x'", false, false);
        EXPECT_EQ(cursor->RecordCount(), 0);
        cursor->ClearFilterExpression();
    }
}

TEST_F(DevicesTable, WalksPhysicalAndIndexOrderBothWays) {
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Pump", "Valve", "Gauge", "Meter", "Filter"));
    cursor->SetIndexName("byname");  // ignoring case
    EXPECT_EQ(cursor->IndexName(), "ByName");
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Filter", "Gauge", "Meter", "Pump", "Valve"));
    EXPECT_THAT(WalkBack(*cursor, "Name"),
                ElementsAre("Valve", "Pump", "Meter", "Gauge", "Filter"));
    cursor->SetIndexName("NoSuchIndex");
    EXPECT_EQ(cursor->IndexName(), "");
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Pump", "Valve", "Gauge", "Meter", "Filter"));
}

TEST_F(DevicesTable, RecordNumbersFollowTheActiveOrderAndSetRecNoClamps) {
    auto buffer = Seek(*cursor, "Name", "Gauge");
    EXPECT_EQ(cursor->GetRecNo(), 3);
    cursor->SetIndexName("ByName");  // the current record stays current
    EXPECT_EQ(cursor->GetRecNo(), 2);
    ASSERT_EQ(cursor->GetRecord(TABSGetMode::Current, buffer.data()), cgrOk);
    EXPECT_EQ(Str(*cursor, buffer, "Name"), "Gauge");
    ASSERT_EQ(cursor->GetRecord(TABSGetMode::Next, buffer.data()), cgrOk);
    EXPECT_EQ(Str(*cursor, buffer, "Name"), "Meter");

    for (auto [asked, expected] : std::vector<std::pair<int, std::string>>{
             {1, "Filter"}, {4, "Pump"}, {99, "Valve"}, {-3, "Filter"}}) {
        cursor->SetRecNo(asked);
        ASSERT_EQ(cursor->GetRecord(TABSGetMode::Current, buffer.data()), cgrOk);
        EXPECT_EQ(Str(*cursor, buffer, "Name"), expected) << asked;
    }
    cursor->First();
    EXPECT_EQ(cursor->GetRecNo(), -1);
    cursor->Last();
    EXPECT_EQ(cursor->GetRecNo(), -1);
}

TEST_F(DevicesTable, CountsAndNumbersUnderFilterAndRange) {
    cursor->SetIndexName("ByName");
    cursor->SetFilterExpression("Kind = 'mech'", false, false);
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Filter", "Pump", "Valve"));
    EXPECT_EQ(cursor->RecordCount(), 3);
    Seek(*cursor, "Name", "Pump");
    EXPECT_EQ(cursor->GetRecNo(), 2);
    cursor->SetRecNo(3);
    auto buffer = Buffer(*cursor);
    ASSERT_EQ(cursor->GetRecord(TABSGetMode::Current, buffer.data()), cgrOk);
    EXPECT_EQ(Str(*cursor, buffer, "Name"), "Valve");

    // Range Gauge..Pump (inclusive) on ByName, and the filter on top of it.
    cursor->SetRange(TABSRangeBound{{Text("Gauge")}, false}, TABSRangeBound{{Text("Pump")}, false});
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Pump"));
    EXPECT_EQ(cursor->RecordCount(), 1);
    cursor->ClearFilterExpression();
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Gauge", "Meter", "Pump"));
    EXPECT_THAT(WalkBack(*cursor, "Name"), ElementsAre("Pump", "Meter", "Gauge"));
    EXPECT_EQ(cursor->RecordCount(), 3);
    Seek(*cursor, "Name", "Meter");
    EXPECT_EQ(cursor->GetRecNo(), 2);
    // Exclusive ends.
    cursor->SetRange(TABSRangeBound{{Text("Gauge")}, true}, TABSRangeBound{{Text("Pump")}, true});
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Meter"));
    cursor->ClearRange();
    EXPECT_EQ(cursor->RecordCount(), 5);

    // The count follows a later insert: the bitmap is rebuilt.
    cursor->SetFilterExpression("Kind = 'kip'", false, false);
    EXPECT_EQ(cursor->RecordCount(), 2);
    ASSERT_EQ(Insert(*cursor, {{"Code", Int(6)}, {"Name", Text("Sensor")}, {"Kind", Text("kip")}}),
              erOk);
    EXPECT_EQ(cursor->RecordCount(), 3);
}

TEST_F(DevicesTable, FilterAcceptingNothingAndRowLimit) {
    cursor->SetFilterExpression("Code > 100", false, false);
    auto buffer = Buffer(*cursor);
    cursor->First();
    EXPECT_EQ(cursor->GetRecord(TABSGetMode::Next, buffer.data()), cgrEOF);
    EXPECT_EQ(cursor->RecordCount(), 0);
    cursor->ClearFilterExpression();
    cursor->SetIndexName("ByCode");
    cursor->SetRowLimit(2);
    EXPECT_THAT(Walk(*cursor, "Code"), ElementsAre("1", "2"));
    EXPECT_EQ(cursor->RecordCount(), 2);
    cursor->SetRowLimit(0);

    // Filter, linked expression and callback all have to accept a record.
    cursor->SetFilterExpression("Kind = 'mech'", false, false);
    cursor->SetLinkedExpression("Code >= 3", false);
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Pump", "Filter"));
    cursor->SetFilterCallback([](TABSLocalCursor& c) {
        TABSVariant name;
        c.ReadField(c.FieldIndex("Name"), name);
        return name.AsString() != "Pump";
    });
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Filter"));
    EXPECT_EQ(cursor->RecordCount(), 1);
    cursor->ClearLinkedExpression();
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Valve", "Filter"));
}

TEST_F(DevicesTable, IntegerEqualityOnAnIndexInPhysicalOrderFindsExactlyItsMatches) {
    struct Case {
        const char* filter;
        const char* linked;
        bool rejectPump;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"Code = 3", "", false, {"Pump"}},
        {"3 = Code", "", false, {"Pump"}},
        {"Code = 3.5", "", false, {}},
        {"Code = 3 and Kind = 'kip'", "", false, {}},
        {"Code = 3", "Code >= 4", false, {}},
        {"Code = 3", "", true, {}},
        {"Code = 9", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        cursor->SetFilterExpression(c.filter, false, false);
        if (*c.linked) cursor->SetLinkedExpression(c.linked, false);
        if (c.rejectPump)
            cursor->SetFilterCallback([](TABSLocalCursor& t) {
                TABSVariant name;
                t.ReadField(t.FieldIndex("Name"), name);
                return name.AsString() != "Pump";
            });
        EXPECT_EQ(Walk(*cursor, "Name"), c.names);
        EXPECT_EQ(cursor->RecordCount(), static_cast<std::int64_t>(c.names.size()));
        cursor->SetFilterCallback(nullptr);
        cursor->ClearLinkedExpression();
        cursor->ClearFilterExpression();
    }
    // Matches found through the index are stepped both ways in physical order.
    cursor->SetFilterExpression("Code >= 2", false, false);
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Pump", "Gauge", "Meter", "Filter"));
    EXPECT_THAT(WalkBack(*cursor, "Name"), ElementsAre("Filter", "Meter", "Gauge", "Pump"));
    auto buffer = Buffer(*cursor);
    cursor->First();
    for (const char* expected : {"Pump", "Gauge", "Meter"})
        ASSERT_EQ((cursor->GetRecord(TABSGetMode::Next, buffer.data()), Str(*cursor, buffer, "Name")),
                  expected);
    ASSERT_EQ(cursor->GetRecord(TABSGetMode::Prior, buffer.data()), cgrOk);
    EXPECT_EQ(Str(*cursor, buffer, "Name"), "Gauge");
}

TEST_F(DevicesTable, RecordThatStopsPassingTheFilterIsNotCurrentAnyMore) {
    cursor->SetFilterExpression("Kind = 'mech'", false, false);
    auto buffer = Seek(*cursor, "Name", "Valve");
    ASSERT_EQ(cursor->BeginEdit(buffer.data()), erOk);
    cursor->SetFieldValue(buffer.data(), cursor->FieldIndex("Kind"), Text("kip"));
    ASSERT_EQ(cursor->Post(buffer.data(), false), erOk);
    EXPECT_EQ(cursor->GetRecord(TABSGetMode::Current, buffer.data()), cgrError);
    EXPECT_EQ(cursor->RecordCount(), 2);
}

TEST_F(DevicesTable, BookmarksCompareByIndexOrderAndSurviveOtherUpdates) {
    cursor->SetIndexName("ByName");
    std::vector<std::uint8_t> meter(kBookmarkSize), pump(kBookmarkSize);
    Seek(*cursor, "Name", "Meter");
    cursor->GetBookmark(meter.data());
    Seek(*cursor, "Name", "Pump");
    cursor->GetBookmark(pump.data());
    EXPECT_EQ(cursor->CompareBookmarks(meter.data(), pump.data()), -1);
    EXPECT_EQ(cursor->CompareBookmarks(pump.data(), meter.data()), 1);
    EXPECT_EQ(cursor->CompareBookmarks(pump.data(), pump.data()), 0);
    EXPECT_EQ(cursor->CompareBookmarks(nullptr, pump.data()), 1);
    EXPECT_EQ(cursor->CompareBookmarks(pump.data(), nullptr), -1);
    EXPECT_EQ(cursor->CompareBookmarks(nullptr, nullptr), 0);
    // Comparing left the cursor where it was.
    auto buffer = Buffer(*cursor);
    ASSERT_EQ(cursor->GetRecord(TABSGetMode::Current, buffer.data()), cgrOk);
    EXPECT_EQ(Str(*cursor, buffer, "Name"), "Pump");
    // In physical order Pump comes first.
    cursor->SetIndexName("");
    EXPECT_EQ(cursor->CompareBookmarks(meter.data(), pump.data()), 1);

    // Other records change and move; the bookmark still finds Meter.
    for (const char* name : {"Valve", "Gauge"}) {
        auto other = Seek(*cursor, "Name", name);
        ASSERT_EQ(cursor->BeginEdit(other.data()), erOk);
        cursor->SetFieldValue(other.data(), cursor->FieldIndex("Name"),
                              Text(std::string("A") + name));
        ASSERT_EQ(cursor->Post(other.data(), false), erOk);
    }
    ASSERT_EQ(Insert(*cursor, {{"Code", Int(9)}, {"Name", Text("Boiler")}}), erOk);
    EXPECT_TRUE(cursor->BookmarkValid(meter.data()));
    cursor->GotoBookmark(meter.data());
    ASSERT_EQ(cursor->GetRecord(TABSGetMode::Current, buffer.data()), cgrOk);
    EXPECT_EQ(Str(*cursor, buffer, "Name"), "Meter");

    // A deleted record's bookmark is no longer valid; one hidden by a filter neither.
    ASSERT_EQ(cursor->Delete(buffer.data()), erOk);
    EXPECT_FALSE(cursor->BookmarkValid(meter.data()));
    cursor->SetFilterExpression("Name <> 'Pump'", false, false);
    EXPECT_FALSE(cursor->BookmarkValid(pump.data()));
}

TEST_F(DevicesTable, StepsOnFromADeletedCurrentRecord) {
    cursor->SetIndexName("ByName");
    auto buffer = Seek(*cursor, "Name", "Meter");
    ASSERT_EQ(cursor->Delete(buffer.data()), erOk);
    ASSERT_EQ(cursor->GetRecord(TABSGetMode::Next, buffer.data()), cgrOk);
    EXPECT_EQ(Str(*cursor, buffer, "Name"), "Pump");
    buffer = Seek(*cursor, "Name", "Pump");
    ASSERT_EQ(cursor->Delete(buffer.data()), erOk);
    ASSERT_EQ(cursor->GetRecord(TABSGetMode::Prior, buffer.data()), cgrOk);
    EXPECT_EQ(Str(*cursor, buffer, "Name"), "Gauge");
}

TEST_F(DevicesTable, SortsByFieldsThroughAnIndexOrATemporaryOne) {
    cursor->SortByFields({{"NAME", std::nullopt, std::nullopt}});
    EXPECT_EQ(cursor->IndexName(), "ByName");
    cursor->SortByFields({{"Kind", std::nullopt, std::nullopt}, {"Name", true, std::nullopt}});
    EXPECT_THAT(cursor->IndexName(), ::testing::StartsWith("TEMPORARY_INDEX_"));
    EXPECT_THAT(Walk(*cursor, "Name"), ElementsAre("Meter", "Gauge", "Valve", "Pump", "Filter"));
    // Rebuilt once the table changed.
    ASSERT_EQ(Insert(*cursor, {{"Code", Int(7)}, {"Name", Text("Heater")}, {"Kind", Text("kip")}}),
              erOk);
    EXPECT_THAT(Walk(*cursor, "Name"),
                ElementsAre("Meter", "Heater", "Gauge", "Valve", "Pump", "Filter"));
    EXPECT_EQ(cursor->GetRecNo(), -1);
    Seek(*cursor, "Name", "Gauge");
    EXPECT_EQ(cursor->GetRecNo(), 3);
}

}  // namespace
}  // namespace kvarnis::engine
