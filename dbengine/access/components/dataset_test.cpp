// TABSDataSet through a table component: opening, navigation, counts,
// editing with its events and error path, filters, Locate and Lookup,
// bookmarks and field values.

#include <gmock/gmock.h>

#include "dbengine/access/components/blob_stream.h"
#include "dbengine/access/components/components_test_support.h"
#include "dbengine/access/components/engine_error.h"
#include "dbengine/values/test_locale.h"
#include "platform/dataset/typed_fields.h"

namespace kvarnis::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Gives a test a new database holding a Devices table, opened and filled through the component
// itself. The rows go in as C1 to C4, and that is the physical order the tests count on, while the
// order of the Name index is Alpha1, Alpha2, Bravo, Delta. Two years lie below 2000 (1995, 1980)
// and two above (2005, 2010), which gives the filters something to split. The appends leave the
// table on the last row, so tests that need a known position move first.
class DataSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateDevices(db);
        table = db.Table("Devices");
        table->Open();
        AddDevices(*table, {{"C1", "Bravo", 1995},
                            {"C2", "Alpha2", 2005},
                            {"C3", "Alpha1", 2010},
                            {"C4", "Delta", 1980}});
    }

    // Declared before the table because members are destroyed in reverse order: the component
    // holds a plain pointer to the session inside db and has to go first.
    ComponentDatabase db;
    std::unique_ptr<TABSTable> table;
};

TEST_F(DataSetTest, NavigatesCountsAndNumbersInPhysicalOrder) {
    // Reopening reads the rows through a new cursor, so the order and numbers checked below do not
    // depend on the position or state the appends left.
    table->Close();
    table->Open();
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(table->FieldDefs().Count(), 3);
    EXPECT_THAT(Column(*table, "Name"), ElementsAre("Bravo", "Alpha2", "Alpha1", "Delta"));
    table->First();
    EXPECT_EQ(table->RecNo(), 1);
    table->Next();
    table->Next();
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_EQ(table->FieldByName("Made").AsInteger(), 2010);
    table->Last();
    EXPECT_EQ(table->RecNo(), 4);
    EXPECT_EQ(table->FieldByName("Code").AsString(), "C4");
    table->SetRecNo(2);
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Alpha2");
    table->Close();
    // A closed dataset answers a count of zero instead of raising an error.
    EXPECT_EQ(table->RecordCount(), 0);
}

TEST_F(DataSetTest, OpeningRefusals) {
    table->Close();
    // A name made of spaces counts as missing. The text before the colon is the component's name,
    // here the default that the helper gives it.
    auto blank = db.Table("  ");
    try {
        blank->Open();
        FAIL();
    } catch (const dataset::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "ABSTable1: Missing TableName property");
    }
    EXPECT_FALSE(blank->Active());

    // With neither an engine session nor a database name, BindDatabase gets past its direct
    // session branch and stops at the blank name, before it looks for a session.
    TABSTable unbound("Lonely");
    unbound.SetTableName("Devices");
    try {
        unbound.Open();
        FAIL();
    } catch (const dataset::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Lonely: DatabaseName property is blank");
    }

    // Here the binding succeeds and the failure comes from opening the table, so the error carries
    // an engine code. The dataset must still end up closed.
    auto missing = db.Table("Nothing");
    EXPECT_EQ(NativeErrorOf([&] { missing->Open(); }), 10028);
    EXPECT_FALSE(missing->Active());
}

TEST_F(DataSetTest, EditPostAndCancelReachTheTable) {
    table->First();
    // The first row is edited and posted, the second edited and cancelled. The cancelled text must
    // vanish from the current record at once, and the reopened table must show just the posted
    // change.
    table->Edit();
    table->FieldByName("Name").SetAsString("Bravo!");
    table->Post();
    table->Next();
    table->Edit();
    table->FieldByName("Name").SetAsString("dropped");
    table->Cancel();
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Alpha2");
    table->Close();
    table->Open();
    EXPECT_THAT(Column(*table, "Name"), ElementsAre("Bravo!", "Alpha2", "Alpha1", "Delta"));
}

TEST_F(DataSetTest, EventOrderOfPostCancelAndDelete) {
    std::vector<std::string> events;
    // The returned handler keeps a reference to the event list but copies the name pointer, since
    // the parameter is gone by the time the handler runs. The pointer stays good because string
    // literals are passed.
    auto note = [&](const char* name) {
        return [&events, name](dataset::TDataSet&) { events.push_back(name); };
    };
    table->BeforeEdit = note("BeforeEdit");
    table->AfterEdit = note("AfterEdit");
    table->BeforePost = note("BeforePost");
    table->AfterPost = note("AfterPost");
    table->BeforeCancel = note("BeforeCancel");
    table->AfterCancel = note("AfterCancel");
    table->BeforeDelete = note("BeforeDelete");
    table->AfterDelete = note("AfterDelete");
    table->BeforeScroll = note("BeforeScroll");
    table->AfterScroll = note("AfterScroll");
    table->First();

    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> expected;
    };
    // The cases run in turn on the same record and build on each other: the post changes Bravo's
    // year, the cancel drops a second change, and the delete removes Bravo. Reordering them would
    // change what the final checks see.
    const std::vector<Case> cases = {
        {"post",
         [&] {
             table->Edit();
             table->FieldByName("Made").SetAsInteger(1996);
             table->Post();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}},
        {"cancel",
         [&] {
             table->Edit();
             table->FieldByName("Made").SetAsInteger(1);
             table->Cancel();
         },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
        {"delete",
         [&] { table->Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
    };
    for (const Case& c : cases) {
        // Drops what the call to First and the earlier cases logged, so that each comparison sees
        // the events of one operation.
        events.clear();
        c.run();
        EXPECT_EQ(events, c.expected) << c.name;
    }
    // One of four rows is gone, and the dataset has moved to the row that followed the deleted
    // one.
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Alpha2");
}

TEST_F(DataSetTest, DuplicateInUniqueIndexReachesOnPostErrorAndKeepsTheInsert) {
    // The number after the # is the result code that the cursor's Post returned. The native error
    // at the end of the text is a separate, more detailed number, so the two must not be mixed up
    // when matching errors.
    const std::string expected =
        "Morvante Engine Error # -8 Constraint unique 'C_Unique$Name' violated. Duplicate found. "
        "- Native error: 30320";
    std::string seen;
    int seenCode = 0;
    // The error object handed to the handler is the engine's own type, which is why the cast can
    // recover the code. The action arrives as daFail and is left so, and the exception then still
    // reaches the caller of Post.
    table->OnPostError = [&](dataset::TDataSet&, dataset::EDatabaseError& e,
                             dataset::TDataAction& action) {
        seen = e.what();
        if (auto* engine = dynamic_cast<EABSEngineError*>(&e)) seenCode = engine->ErrorCode();
        EXPECT_EQ(action, dataset::daFail);
    };
    table->Append();
    table->FieldByName("Code").SetAsString("C9");
    table->FieldByName("Name").SetAsString("Delta");
    try {
        table->Post();
        FAIL() << "the duplicate was stored";
    } catch (const EABSEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), -8);
        EXPECT_EQ(std::string(e.what()), expected);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seenCode, -8);
    // A failed post must not throw away what was typed: the dataset stays in insert state with the
    // field values in its buffer, so the user can correct one field and post again.
    EXPECT_EQ(table->State(), dataset::dsInsert);
    EXPECT_EQ(table->FieldByName("Code").AsString(), "C9");
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Delta");
    // Corrected, the same insert goes through.
    table->FieldByName("Name").SetAsString("Echo");
    // Four rows plus the corrected one make five; the refused attempt must have left nothing
    // behind.
    table->Post();
    EXPECT_EQ(table->RecordCount(), 5);
}

TEST_F(DataSetTest, DatasetChecksRaiseEngineErrorsWithTheirCodes) {
    table->First();
    // Assigning a field while the dataset is just browsing is refused by the engine's own check,
    // not silently ignored.
    EXPECT_EQ(NativeErrorOf([&] { table->FieldByName("Name").SetAsString("x"); }), 10007);

    table->Close();
    // The two refusals come from different layers. Edit is stopped by the framework with a plain
    // database error, while Delete gets as far as InternalDelete, whose readOnly_ check raises an
    // engine error with its own code.
    table->SetReadOnly(true);
    table->Open();
    EXPECT_FALSE(table->CanModify());
    EXPECT_THROW(table->Edit(), dataset::EDatabaseError);
    EXPECT_EQ(NativeErrorOf([&] { table->Delete(); }), 10069);
    EXPECT_EQ(table->RecordCount(), 4);
}

TEST_F(DataSetTest, OnFilterRecordThatAcceptsNothingEmptiesTheDataset) {
    table->SetOnFilterRecord([](dataset::TDataSet&, bool& accept) { accept = false; });
    table->SetFiltered(true);
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_TRUE(table->Eof());
    table->SetFiltered(false);
    EXPECT_EQ(table->RecordCount(), 4);
    // Removing the filter brings the dataset back from empty to a real position, the first record,
    // and not to an end-of-file state.
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Bravo");
}

TEST_F(DataSetTest, HandlerThatNeverAssignsAcceptShowsEverything) {
    int asked = 0;
    // The handler leaves accept untouched, so this fixes its preset value as true. Counting the
    // calls matters: without it the test would also pass if the handler were never asked.
    table->SetOnFilterRecord([&](dataset::TDataSet&, bool&) { ++asked; });
    table->SetFiltered(true);
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_THAT(Column(*table, "Name"), ElementsAre("Bravo", "Alpha2", "Alpha1", "Delta"));
    EXPECT_GT(asked, 0);
}

TEST_F(DataSetTest, FilterHandlerReadsTheRecordUnderTest) {
    // FilterRecord copies the record the cursor is testing into a buffer of its own, and in the
    // dsFilter state field reads resolve to that buffer. Otherwise the handler would judge the
    // current record again and again. Here 2005 and 2010 pass.
    table->SetOnFilterRecord([](dataset::TDataSet& d, bool& accept) {
        EXPECT_EQ(d.State(), dataset::dsFilter);
        accept = d.FieldByName("Made").AsInteger() >= 2000;
    });
    table->SetFiltered(true);
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_THAT(Column(*table, "Name"), ElementsAre("Alpha2", "Alpha1"));
    table->Last();
    // Record numbers count the rows that pass the filter: Alpha1 is the third row of the table but
    // the second one shown. The temporary filter state must also be over by now.
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(table->State(), dataset::dsBrowse);
}

TEST_F(DataSetTest, FilterTextGoesThroughTheEngineExpressions) {
    struct Case {
        std::string filter;
        dataset::TFilterOptions options;
        std::vector<std::string> names;
    };
    // In the second case 1995 and 1980 are both below 2000 and the code test then removes C4,
    // leaving Bravo. The two 'delta' cases differ just in the option, so they show that
    // ApplyFilters passes the case setting on to the cursor.
    const std::vector<Case> cases = {
        {"Made > 2000", {}, {"Alpha2", "Alpha1"}},
        {"Made < 2000 AND Code <> 'C4'", {}, {"Bravo"}},
        {"Name = 'delta'", {}, {}},
        {"Name = 'delta'", {dataset::foCaseInsensitive}, {"Delta"}},
        {"", {}, {"Bravo", "Alpha2", "Alpha1", "Delta"}},
    };
    // Filtering is switched on once, before the loop, so each later change of options or text has
    // to take effect on a dataset that is already filtered and open.
    table->SetFiltered(true);
    for (const Case& c : cases) {
        table->SetFilterOptions(c.options);
        table->SetFilter(c.filter);
        EXPECT_EQ(Column(*table, "Name"), c.names) << c.filter;
        EXPECT_EQ(table->RecordCount(), static_cast<int>(c.names.size())) << c.filter;
    }
}

// A case-sensitive filter or Locate on a text field finds what it finds on
// the same rows unindexed, whether the field's index tells case apart or
// ignores it, and so does one that ignores case.
class DataSetCaseTest : public RussianLocaleTest {};

TEST_F(DataSetCaseTest, FilterAndLocateAgreeWithTheUnindexedFieldWhateverTheIndexCase) {
    // The literals in this source are UTF-8 while the engine compares text in the ANSI code page,
    // so the field name, the filters and the values are all converted before use.
    const std::string field = os::utf8ToAnsi("Место");
    const auto ansi = [](const char* utf8) { return os::utf8ToAnsi(utf8); };
    struct Case {
        const char* filter;
        dataset::TFilterOptions options;
        std::vector<std::string> places;
    };
    // A pattern in LIKE works with or without foNoPartialCompare, while the trailing * after = is
    // tried with partial comparison allowed. In the last case the first row equals the bound once
    // case is ignored, and the second is greater because 2 follows 1.
    const std::vector<Case> cases = {
        {"[Место] LIKE 'ТЭЦ%'", {dataset::foNoPartialCompare}, {"ТЭЦ-1 котел"}},
        {"[Место] LIKE 'ТЭЦ%'", {}, {"ТЭЦ-1 котел"}},
        {"[Место] LIKE 'тэц%'", {dataset::foNoPartialCompare}, {"тэц-2 насос"}},
        {"[Место] LIKE 'тэц%'", {dataset::foCaseInsensitive}, {"ТЭЦ-1 котел", "тэц-2 насос"}},
        {"[Место] = 'ТЭЦ*'", {}, {"ТЭЦ-1 котел"}},
        {"[Место] = 'ТЭЦ*'", {dataset::foCaseInsensitive}, {"ТЭЦ-1 котел", "тэц-2 насос"}},
        {"[Место] = 'тэц-2 насос'", {}, {"тэц-2 насос"}},
        {"[Место] = 'ТЭЦ-2 НАСОС'", {dataset::foCaseInsensitive}, {"тэц-2 насос"}},
        {"[Место] > 'ТЭЦ-1 котел'", {}, {"тэц-2 насос"}},
        {"[Место] <= 'ТЭЦ-1 КОТЕЛ'", {dataset::foCaseInsensitive}, {"ТЭЦ-1 котел"}},
    };
    // Runs the same cases with no index, with a case-sensitive index and with one that ignores
    // case. The expected rows never change between the passes, so an index may speed up a search
    // but not alter its result.
    for (const std::optional<dataset::TIndexOptions> index :
         {std::optional<dataset::TIndexOptions>{}, std::optional{dataset::TIndexOptions{}},
          std::optional{dataset::TIndexOptions{dataset::ixCaseInsensitive}}}) {
        // Each pass has a database in its own temporary folder, so the same table name can be
        // created again with different indexes.
        ComponentDatabase db;
        TABSAdvFieldDefs fields;
        fields.Add("Code", DeclaredType::Integer);
        fields.Add(field, DeclaredType::String, 30);
        TABSAdvIndexDefs indexes;
        if (index) indexes.Add("ByPlace", field, *index);
        db.Create("Places", fields, indexes);
        auto table = db.Table("Places");
        table->Open();
        int code = 0;
        for (const char* place : {"ТЭЦ-1 котел", "тэц-2 насос"}) {
            table->Append();
            table->FieldByName("Code").SetAsInteger(++code);
            table->FieldByName(field).SetAsString(ansi(place));
            table->Post();
        }
        for (const std::string order : {"", "ByPlace"}) {
            // Without an index there is no ByPlace order to select, so that combination is
            // skipped.
            if (!index && !order.empty()) continue;
            table->SetIndexName(order);
            table->SetFiltered(true);
            for (const Case& c : cases) {
                SCOPED_TRACE(
                    std::string(c.filter) + (index ? " indexed" : " unindexed") +
                    (order.empty() ? "" : " in index order") +
                    (index && index->Contains(dataset::ixCaseInsensitive) ? " ignoring case" : ""));
                table->SetFilterOptions(c.options);
                table->SetFilter(ansi(c.filter));
                std::vector<std::string> expected;
                for (const std::string& place : c.places) expected.push_back(ansi(place.c_str()));
                // One expected list serves both orders, because the first row sorts before the
                // second physically and in the index, whether or not case counts.
                EXPECT_EQ(Column(*table, field), expected);
            }
            // The filter comes off first, so that a Locate searches both rows and a miss can be
            // blamed on the comparison alone.
            table->SetFiltered(false);
            EXPECT_TRUE(table->Locate(field, {TFieldValue(ansi("ТЭЦ"))}, {dataset::loPartialKey}));
            EXPECT_EQ(table->FieldByName("Code").AsInteger(), 1);
            EXPECT_TRUE(table->Locate(field, {TFieldValue(ansi("тэц"))}, {dataset::loPartialKey}));
            EXPECT_EQ(table->FieldByName("Code").AsInteger(), 2);
            // The mixed-case prefix equals neither row exactly. An index that ignores case would
            // offer both rows as candidates, so the search has to check case on the record itself.
            EXPECT_FALSE(table->Locate(field, {TFieldValue(ansi("Тэц"))}, {dataset::loPartialKey}));
            EXPECT_TRUE(table->Locate(field, {TFieldValue(ansi("ТЭЦ-2 НАСОС"))},
                                      {dataset::loCaseInsensitive}));
            EXPECT_EQ(table->FieldByName("Code").AsInteger(), 2);
            EXPECT_FALSE(table->Locate(field, {TFieldValue(ansi("ТЭЦ-2 НАСОС"))}, {}));
        }
    }
}

TEST_F(DataSetTest, DeleteLoopOnAFilteredDatasetVisitsOnlyMatchingRows) {
    table->SetFilter("Made < 2000");
    table->SetFiltered(true);
    EXPECT_EQ(table->RecordCount(), 2);
    std::vector<std::string> deleted;
    table->First();
    // The loop has no call to Next because Delete itself moves to the following matching row:
    // after Bravo the dataset stands on Delta, past the two rows the filter hides. Adding Next
    // would skip rows.
    while (!table->IsEmpty()) {
        deleted.push_back(table->FieldByName("Name").AsString());
        table->Delete();
    }
    EXPECT_THAT(deleted, ElementsAre("Bravo", "Delta"));
    table->SetFiltered(false);
    EXPECT_THAT(Column(*table, "Name"), ElementsAre("Alpha2", "Alpha1"));
}

TEST_F(DataSetTest, LocateWithAndWithoutPartialKeyInIndexOrder) {
    // In this order Alpha1 comes before Alpha2, though Alpha2 is stored earlier. That difference
    // is what lets the first Locate show which order the search follows.
    table->SetIndexFieldNames("Name");
    table->Last();
    const dataset::TLocateOptions partial{dataset::loPartialKey};
    // The first match in the index order, not in physical order.
    EXPECT_TRUE(table->Locate("Name", {TFieldValue("Alp")}, partial));
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Alpha1");
    // Without partial key the whole value is needed; a miss stays put.
    table->Last();
    EXPECT_FALSE(table->Locate("Name", {TFieldValue("Alp")}, {}));
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Delta");
    EXPECT_TRUE(table->Locate("Name", {TFieldValue("Alpha2")}, {}));
    EXPECT_EQ(table->FieldByName("Code").AsString(), "C2");
    // The option covers the value, but the field name is also given in another case here and is
    // still found.
    EXPECT_TRUE(table->Locate("name", {TFieldValue("BRAVO")}, {dataset::loCaseInsensitive}));
    EXPECT_EQ(table->FieldByName("Code").AsString(), "C1");
    // A list of fields takes one value for each, in the same order, and both must match.
    EXPECT_TRUE(table->Locate("Code;Made", {TFieldValue("C4"), TFieldValue(1980)}, {}));
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Delta");

    table->Close();
    // On a closed dataset Locate raises its own error before it touches the cursor, which does not
    // exist then.
    EXPECT_EQ(NativeErrorOf([&] { table->Locate("Name", {TFieldValue("x")}, {}); }), 10271);
}

TEST_F(DataSetTest, LookupAnswersValuesWithoutMoving) {
    table->First();
    // Lookup copies the located record into a separate buffer and reads the result fields from
    // there, in the order they are listed. The current record stays C1.
    const auto found = table->Lookup("Code", {TFieldValue("C3")}, "Name;Made");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].String(), "Alpha1");
    EXPECT_EQ(found[1].Integer(), 2010);
    EXPECT_EQ(table->FieldByName("Code").AsString(), "C1");
    // A miss gives an empty list rather than one null for each requested field, so callers must
    // check the size before indexing.
    EXPECT_TRUE(table->Lookup("Code", {TFieldValue("C7")}, "Name").empty());
    // Lookup did move the underlying cursor. Next must continue from the dataset's own record, C1
    // to C2; if the cursor were not put back, the step would start from wherever the search left
    // it.
    table->Next();
    EXPECT_EQ(table->FieldByName("Code").AsString(), "C2");
}

TEST_F(DataSetTest, FindFirstAndNextApplyTheFilterForTheSearchOnly) {
    // Filtered stays off, so FindRecord applies the text before each search and clears it
    // afterwards. Only C2 and C3 match, which is why the second FindNext fails and FindLast
    // returns to C3, not to the last row of the table.
    table->SetFilter("Made >= 2000");
    EXPECT_TRUE(table->FindFirst());
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Alpha2");
    EXPECT_TRUE(table->FindNext());
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Alpha1");
    EXPECT_FALSE(table->FindNext());
    EXPECT_TRUE(table->FindLast());
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Alpha1");
    // The dataset itself shows every record again.
    EXPECT_EQ(table->RecordCount(), 4);
}

TEST_F(DataSetTest, BookmarksFindCompareAndExpire) {
    table->SetIndexFieldNames("Name");
    table->First();
    const dataset::TBookmark first = table->GetBookmark();
    // The size is asserted because the bookmark is a raw byte copy whose length is part of its
    // format.
    ASSERT_EQ(first.size(), 7u);
    table->Last();
    const dataset::TBookmark last = table->GetBookmark();
    EXPECT_EQ(table->CompareBookmarks(first, last), -1);
    EXPECT_EQ(table->CompareBookmarks(last, first), 1);
    EXPECT_EQ(table->CompareBookmarks(last, last), 0);
    EXPECT_EQ(table->CompareBookmarks({}, last), 1);
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Delta");
    table->GotoBookmark(first);
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Alpha1");
    EXPECT_TRUE(table->BookmarkValid(first));
    // The bookmark names the record itself and not a place in the order, so it becomes invalid
    // with the delete even though another row, Alpha2, now stands first.
    table->Delete();
    EXPECT_FALSE(table->BookmarkValid(first));
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Alpha2");
}

TEST_F(DataSetTest, RefreshAsksTheFilterHandlerAgain) {
    int minimum = 2000;
    // The limit is captured by reference, so the handler's answer can change without the dataset
    // knowing. Refresh is what makes it ask again: with 1990 as the limit, 1995 passes too and the
    // count goes from two to three.
    table->SetOnFilterRecord([&](dataset::TDataSet& d, bool& accept) {
        accept = d.FieldByName("Made").AsInteger() >= minimum;
    });
    table->SetFiltered(true);
    EXPECT_EQ(table->RecordCount(), 2);
    minimum = 1990;
    table->Refresh();
    EXPECT_EQ(table->RecordCount(), 3);
}

TEST_F(DataSetTest, ChangesByAnotherComponentComeBackAsEngineErrors) {
    auto other = db.Table("Devices", "ABSTable2");
    other->Open();
    table->First();
    // The edit begins before the other component deletes the row, and starting it does not block
    // that delete. The conflict therefore shows up at Post, as a result code of the cursor.
    table->Edit();
    table->FieldByName("Made").SetAsInteger(1);
    other->First();
    other->Delete();
    int editErrors = 0;
    table->OnPostError = [&](dataset::TDataSet&, dataset::EDatabaseError&, dataset::TDataAction&) {
        ++editErrors;
    };
    try {
        table->Post();
        FAIL();
    } catch (const EABSEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), -6);
        EXPECT_STREQ(e.what(),
                     "Morvante Engine Error # -6 Error updating record - record was deleted by "
                     "other process");
    }
    EXPECT_EQ(editErrors, 1);
    // The failed post leaves the dataset in edit state on a record that no longer exists, and
    // Cancel must still be able to get out of it.
    EXPECT_EQ(table->State(), dataset::dsEdit);
    table->Cancel();

    // The first record is gone for this component too once it reads again.
    table->First();
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Alpha2");
    // The other component stands on Alpha2 as well and removes it, while this one still shows its
    // earlier copy. Delete then fails with a code different from that of the failed update.
    other->First();
    other->Delete();
    try {
        table->Delete();
        FAIL();
    } catch (const EABSEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), -7);
    }
}

TEST_F(DataSetTest, RecordNumberWhileInsertingIsUnknown) {
    table->First();
    table->Insert();
    // A record being inserted has no place in the order yet, so its number is -1 until it is
    // posted or, as here, dropped.
    EXPECT_EQ(table->RecNo(), -1);
    table->Cancel();
    EXPECT_EQ(table->RecNo(), 1);
}

// --- Whole records: AppendRecord and InsertRecord ----------------------------------

TEST_F(DataSetTest, AppendRecordAndInsertRecordStoreTheRowAndStayOnIt) {
    // Values are given in field order. The add goes through InternalAddRecord, which afterwards
    // moves the cursor to the stored row by its RecordID; without that step the fields would be
    // read from another row.
    table->AppendRecord({TFieldValue("C5"), TFieldValue("Echo"), TFieldValue(2020)});
    EXPECT_EQ(table->State(), dataset::dsBrowse);
    EXPECT_EQ(table->FieldByName("Code").AsString(), "C5");
    table->First();
    table->InsertRecord({TFieldValue("C6"), TFieldValue("Foxtrot"), TFieldValue(2021)});
    EXPECT_EQ(table->FieldByName("Name").AsString(), "Foxtrot");
    EXPECT_EQ(table->FieldByName("Made").AsInteger(), 2021);

    table->Close();
    table->Open();
    // Foxtrot was inserted while the first row was current but is read back last, so the insert
    // position does not decide where a record is stored.
    EXPECT_THAT(Column(*table, "Name"),
                ElementsAre("Bravo", "Alpha2", "Alpha1", "Delta", "Echo", "Foxtrot"));
    EXPECT_THAT(Column(*table, "Made"),
                ElementsAre("1995", "2005", "2010", "1980", "2020", "2021"));
}

TEST_F(DataSetTest, DuplicateThroughAppendRecordReachesOnPostError) {
    std::string seen;
    table->OnPostError = [&](dataset::TDataSet&, dataset::EDatabaseError& e,
                             dataset::TDataAction&) { seen = e.what(); };
    try {
        table->AppendRecord({TFieldValue("C9"), TFieldValue("Delta"), TFieldValue(2000)});
        FAIL() << "the duplicate was stored";
    } catch (const EABSEngineError& e) {
        // This route passes through InternalAddRecord instead of InternalPost. A duplicate is not
        // erAddFailed, so it is reported in the same way as from Post.
        EXPECT_EQ(e.ErrorCode(), -8);
        EXPECT_EQ(seen, e.what());
    }
    EXPECT_THAT(seen, HasSubstr("Constraint unique 'C_Unique$Name' violated"));
    EXPECT_EQ(table->State(), dataset::dsInsert);
    // Corrected, the same new record goes through.
    table->FieldByName("Name").SetAsString("Echo");
    table->Post();
    EXPECT_EQ(table->RecordCount(), 5);
}

// A cursor whose post can be made to give a chosen result instead of storing.
class ScriptedPostCursor : public TABSLocalCursor {
  public:
    using TABSLocalCursor::TABSLocalCursor;
    // While this is erOk the real post runs. With another value the call returns that value and
    // stores nothing.
    int forcedResult = erOk;
    int Post(std::uint8_t* buffer, bool inserting) override {
        return forcedResult != erOk ? forcedResult : TABSLocalCursor::Post(buffer, inserting);
    }
};

// A table with that cursor, its add hook callable on the active buffer, and a
// framework that may be let through to the hook on a ReadOnly table.
class AddRecordTable : public TABSTable {
  public:
    explicit AddRecordTable(ComponentDatabase& db) : TABSTable("ABSTable1") {
        SetEngineSession(db.session.get());
        SetDatabaseName("Work");
        SetTableName("Devices");
    }
    // Closing has to happen here, while this class's overrides still exist. Once the base
    // destructor runs, virtual calls no longer reach them.
    ~AddRecordTable() override { CloseOnDestroy(); }

    // Calls the protected hook directly, in whatever state the table is. On a closed table this
    // works because the hook checks for a cursor before it looks at the buffer.
    void AddActiveRecord() { InternalAddRecord(ActiveBuffer(), true); }
    // Lets the framework's check pass on a ReadOnly table; otherwise the read-only test inside
    // InternalAddRecord could not be reached.
    bool CanModify() const override { return frameworkMayModify || TABSTable::CanModify(); }

    bool frameworkMayModify = false;
    // Not owned: the dataset receives the cursor from CreateCursor, so the pointer is usable only
    // after Open and while the table stays open.
    ScriptedPostCursor* cursor = nullptr;

  protected:
    std::unique_ptr<TABSLocalCursor> CreateCursor(TABSLocalSession& session) override {
        auto made = std::make_unique<ScriptedPostCursor>(session, TableName());
        // Set before OpenTable, so the cursor already knows the mode when it opens the table.
        made->readOnly = ReadOnly();
        made->OpenTable();
        cursor = made.get();
        return made;
    }
};

TEST_F(DataSetTest, AddRecordRefusalsCarryTheirOwnCodes) {
    table->Close();
    struct Case {
        const char* name;
        std::function<void(AddRecordTable&)> run;
        std::int32_t code;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"closed", [](AddRecordTable& t) { t.AddActiveRecord(); }, 10075, "Dataset is not opened"},
        {"browsing",
         [](AddRecordTable& t) {
             t.Open();
             t.AddActiveRecord();
         },
         10076, "Dataset is not in insert or edit mode"},
        {"read only",
         [](AddRecordTable& t) {
             t.SetReadOnly(true);
             // AppendRecord first puts the table into insert state, so the state check passes and
             // the read-only check is the one that refuses.
             t.frameworkMayModify = true;
             t.Open();
             t.AppendRecord({TFieldValue("C5"), TFieldValue("Echo"), TFieldValue(2020)});
         },
         10077, "Dataset is in read only mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddRecordTable t(db);
        try {
            c.run(t);
            FAIL() << "not refused";
        } catch (const EABSException& e) {
            EXPECT_EQ(e.nativeError(), c.code);
            EXPECT_EQ(MessageWithoutNativeError(e), c.text);
        }
        // The closed case has nothing to undo. For the open ones Cancel drops a record still
        // pending, and the count shows that the refusal stored nothing.
        if (t.Active()) {
            t.Cancel();
            EXPECT_EQ(t.RecordCount(), 4);
        }
    }

    // Without the hook's help the framework already refuses a ReadOnly table.
    table->SetReadOnly(true);
    table->Open();
    try {
        table->AppendRecord({TFieldValue("C5"), TFieldValue("Echo"), TFieldValue(2020)});
        FAIL() << "not refused";
    } catch (const dataset::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "ABSTable1: Cannot modify a read-only dataset");
    }
    EXPECT_EQ(table->RecordCount(), 4);
}

TEST_F(DataSetTest, FailedAddsOfTheCursorReachOnPostErrorAndKeepTheInsert) {
    table->Close();
    struct Case {
        int result;
        std::string text;
        bool engineError;  // EABSEngineError rather than the framework's plain database error
    };
    // erAddFailed is turned into the framework's plain error, with no number in its text, while
    // other failures go through CheckEngineResult. Code that catches just EABSEngineError would
    // miss the first kind.
    const std::vector<Case> cases = {
        {erAddFailed, "Error adding record", false},
        {erRecordLocked, "Morvante Engine Error # -12 Record is locked", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        AddRecordTable t(db);
        t.Open();
        std::string seen;
        t.OnPostError = [&](dataset::TDataSet&, dataset::EDatabaseError& e, dataset::TDataAction&) {
            seen = e.what();
        };
        // Has to follow Open, because that is when the scripted cursor is created.
        t.cursor->forcedResult = c.result;
        try {
            t.AppendRecord({TFieldValue("C5"), TFieldValue("Echo"), TFieldValue(2020)});
            FAIL() << "the failure was reported as success";
        } catch (const dataset::EDatabaseError& e) {
            EXPECT_EQ(e.what(), c.text);
            EXPECT_EQ(dynamic_cast<const EABSEngineError*>(&e) != nullptr, c.engineError);
        }
        EXPECT_EQ(seen, c.text);
        EXPECT_EQ(t.State(), dataset::dsInsert);
        t.Cancel();
        EXPECT_EQ(t.RecordCount(), 4);
    }
}

// --- Field values --------------------------------------------------------------------

TEST(DataSetFieldTest, ALongerFieldObjectIsCutToTheTableFieldSize) {
    ComponentDatabase db;
    CreateDevices(db);
    auto table = db.Table("Devices");
    // Field objects added before Open are used as declared, so Code accepts 50 characters while
    // the table stores 10. The 16 letters written below are cut to the first 10, already visible
    // after Post and not just after reopening.
    table->Fields().Add<dataset::TStringField>("Code", 50);
    table->Fields().Add<dataset::TStringField>("Name", 30);
    table->Open();
    table->Append();
    table->FieldByName("Code").SetAsString("ABCDEFGHIJKLMNOP");
    table->FieldByName("Name").SetAsString("long");
    table->Post();
    EXPECT_EQ(table->FieldByName("Code").AsString(), "ABCDEFGHIJ");
    table->Close();
    table->Open();
    EXPECT_EQ(table->FieldByName("Code").AsString(), "ABCDEFGHIJ");
    EXPECT_EQ(table->FieldByName("Name").AsString(), "long");
}

TEST(DataSetFieldTest, ValuesOfEachTypeRoundTrip) {
    ComponentDatabase db;
    TABSAdvFieldDefs fields;
    fields.Add("Id", DeclaredType::AutoInc);
    fields.Add("Day", DeclaredType::Date);
    fields.Add("Clock", DeclaredType::Time);
    fields.Add("Moment", DeclaredType::DateTime);
    fields.Add("Flag", DeclaredType::Logical);
    fields.Add("Amount", DeclaredType::Double);
    fields.Add("Big", DeclaredType::Largeint);
    fields.Add("Note", DeclaredType::Memo);
    fields.Add("Picture", DeclaredType::Blob);
    fields.Add("Text", DeclaredType::String, 5);
    fields.Add("Tiny", DeclaredType::Shortint);
    fields.Add("Small", DeclaredType::Smallint);
    fields.Add("Count", DeclaredType::Word);
    fields.Add("Huge", DeclaredType::Cardinal);
    fields.Add("Letter", DeclaredType::Char, 4);
    fields.Add("Name", DeclaredType::String, 12);
    db.Create("Values", fields);
    auto table = db.Table("Values");
    table->Open();

    // 14 March 2024, 13:45:30.250
    const double day = 45365;
    const double clock = (13 * 3600 + 45 * 60 + 30.25) / 86400.0;
    table->Append();
    table->FieldByName("Day").SetAsDateTime({day});
    table->FieldByName("Clock").SetAsDateTime({clock});
    table->FieldByName("Moment").SetAsDateTime({day + clock});
    table->FieldByName("Flag").SetAsBoolean(true);
    table->FieldByName("Amount").SetAsFloat(12.5);
    // The numbers sit near or beyond the limits of narrower types: 9000000000 needs more than 32
    // bits, 4000000000 fits 32 bits only without a sign, and 65535 is the largest 16-bit value
    // without a sign.
    table->FieldByName("Big").SetAsInteger(9000000000LL);
    table->FieldByName("Note").SetAsString("a memo line");
    // The zero byte in the middle shows that binary values are kept by length and do not end at
    // the first zero.
    table->FieldByName("Picture").SetAsVariant(TFieldValue(dataset::TBytes{1, 2, 3, 0, 4}));
    table->FieldByName("Text").SetAsString("");
    table->FieldByName("Tiny").SetAsInteger(-7);
    table->FieldByName("Small").SetAsInteger(-30000);
    table->FieldByName("Count").SetAsInteger(65535);
    table->FieldByName("Huge").SetAsInteger(4000000000LL);
    table->FieldByName("Letter").SetAsString("ab");
    table->FieldByName("Name").SetAsString(os::utf8ToAnsi("Котёл №3"));
    table->Post();
    table->Close();
    table->Open();

    // Id was never assigned; the engine numbered the first record itself.
    EXPECT_EQ(table->FieldByName("Id").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(table->FieldByName("Day").AsDateTime().value, day);
    // The tolerance of 1e-9 days is about 0.09 milliseconds, so the quarter second in the time has
    // to survive storage.
    EXPECT_NEAR(table->FieldByName("Clock").AsDateTime().value, clock, 1e-9);
    EXPECT_NEAR(table->FieldByName("Moment").AsDateTime().value, day + clock, 1e-9);
    EXPECT_TRUE(table->FieldByName("Flag").AsBoolean());
    EXPECT_DOUBLE_EQ(table->FieldByName("Amount").AsFloat(), 12.5);
    EXPECT_EQ(table->FieldByName("Big").AsInteger(), 9000000000LL);
    EXPECT_EQ(table->FieldByName("Note").AsString(), "a memo line");
    EXPECT_EQ(table->FieldByName("Picture").AsVariant(),
              TFieldValue(dataset::TBytes{1, 2, 3, 0, 4}));
    // An empty string is stored as null.
    EXPECT_TRUE(table->FieldByName("Text").IsNull());
    EXPECT_EQ(table->FieldByName("Tiny").AsInteger(), -7);
    EXPECT_EQ(table->FieldByName("Small").AsInteger(), -30000);
    EXPECT_EQ(table->FieldByName("Count").AsInteger(), 65535);
    EXPECT_EQ(table->FieldByName("Huge").AsInteger(), 4000000000LL);
    // The value is shorter than the declared four characters and must come back without padding.
    EXPECT_EQ(table->FieldByName("Letter").AsString(), "ab");
    EXPECT_EQ(os::ansiToUtf8(table->FieldByName("Name").AsString()), "Котёл №3");
}

TEST(DataSetFieldTest, BlobStreamWritesIntoTheEditedRecord) {
    ComponentDatabase db;
    TABSAdvFieldDefs fields;
    fields.Add("Name", DeclaredType::String, 10);
    fields.Add("Note", DeclaredType::Memo);
    db.Create("Notes", fields);
    auto table = db.Table("Notes");
    table->Open();
    table->Append();
    table->FieldByName("Name").SetAsString("first");
    table->FieldByName("Note").SetAsString("old text");
    table->Post();

    dataset::TField& note = table->FieldByName("Note");
    // Opening a stream for writing is refused outside edit or insert state, with the same code as
    // assigning a field there.
    EXPECT_EQ(NativeErrorOf([&] { table->CreateBlobStream(note, TABSBlobOpenMode::Write); }),
              10007);
    table->Edit();
    int changes = 0;
    note.OnChange = [&](dataset::TField&) { ++changes; };
    {
        // The inner scope matters: the change is reported when the stream is freed, so the counter
        // and Modified can be checked only after the closing brace, and Post must wait for it too.
        auto stream = table->CreateBlobStream(note, TABSBlobOpenMode::Write);
        EXPECT_EQ(stream->GetSize(), 0);  // writing starts from an empty value
        stream->Write("new", 3);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(table->Modified());
    table->Post();
    {
        auto stream = table->CreateBlobStream(note, TABSBlobOpenMode::Read);
        // Zeroed beforehand because the stored value has no terminator. Eight bytes are asked for
        // and three arrive, so the remaining zeros end the string.
        char text[8] = {};
        EXPECT_EQ(stream->Read(text, sizeof text), 3);
        EXPECT_STREQ(text, "new");
    }
    table->Close();
    table->SetReadOnly(true);
    table->Open();
    EXPECT_EQ(table->FieldByName("Note").AsString(), "new");
    // The table is merely browsing here, yet the read-only error comes back and not 10007, so the
    // read-only check takes precedence over the state check.
    EXPECT_EQ(NativeErrorOf([&] {
                  table->CreateBlobStream(table->FieldByName("Note"), TABSBlobOpenMode::ReadWrite);
              }),
              10106);
}

}  // namespace
}  // namespace kvarnis::engine
