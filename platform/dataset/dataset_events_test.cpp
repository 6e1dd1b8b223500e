// State machine and event order of the editing operations, and the error
// events with their actions.

#include <gtest/gtest.h>

#include <functional>

#include "platform/dataset/dataset_test_support.h"

namespace kvarnis::dataset {
namespace {

using testing::DefinePeople;
using testing::EventLog;
using Steps = std::vector<std::string>;

struct EventCase {
    const char* name;
    std::function<void(TMemoryDataSet&)> action;
    Steps expected;
    TDataSetState stateAfter;
};

class DataSetEventOrder : public ::testing::TestWithParam<EventCase> {};

TEST_P(DataSetEventOrder, RunsEventsInOrderAndEndsInState) {
    const EventCase& c = GetParam();
    TMemoryDataSet ds("Table1");
    DefinePeople(ds, 3);
    EventLog log(ds);
    if (std::string(c.name) != "Open") {
        ds.Open();
        log.entries.clear();
    }
    c.action(ds);
    EXPECT_EQ(log.entries, c.expected);
    EXPECT_EQ(ds.State(), c.stateAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, DataSetEventOrder,
    ::testing::Values(
        EventCase{"Open",
                  [](TMemoryDataSet& ds) { ds.Open(); },
                  {"BeforeOpen", "AfterOpen", "AfterScroll"},
                  dsBrowse},
        EventCase{"Close",
                  [](TMemoryDataSet& ds) { ds.Close(); },
                  {"BeforeClose", "AfterClose"},
                  dsInactive},
        EventCase{
            "Edit", [](TMemoryDataSet& ds) { ds.Edit(); }, {"BeforeEdit", "AfterEdit"}, dsEdit},
        EventCase{"Insert",
                  [](TMemoryDataSet& ds) { ds.Insert(); },
                  {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"},
                  dsInsert},
        EventCase{"Append",
                  [](TMemoryDataSet& ds) { ds.Append(); },
                  {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"},
                  dsInsert},
        EventCase{"EditPost",
                  [](TMemoryDataSet& ds) {
                      ds.Edit();
                      ds.FieldByName("NAME").SetAsString("X");
                      ds.Post();
                  },
                  {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"},
                  dsBrowse},
        EventCase{"EditCancel",
                  [](TMemoryDataSet& ds) {
                      ds.Edit();
                      ds.Cancel();
                  },
                  {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"},
                  dsBrowse},
        EventCase{"InsertCancel",
                  [](TMemoryDataSet& ds) {
                      ds.Insert();
                      ds.Cancel();
                  },
                  {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                   "BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"},
                  dsBrowse},
        EventCase{"Delete",
                  [](TMemoryDataSet& ds) { ds.Delete(); },
                  {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"},
                  dsBrowse},
        EventCase{"NextFromBrowse",
                  [](TMemoryDataSet& ds) { ds.Next(); },
                  {"BeforeScroll", "AfterScroll"},
                  dsBrowse},
        // Moving while editing posts the modified record first.
        EventCase{
            "NextPostsModifiedEdit",
            [](TMemoryDataSet& ds) {
                ds.Edit();
                ds.FieldByName("NAME").SetAsString("Y");
                ds.Next();
            },
            {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"},
            dsBrowse},
        // ... and cancels an unmodified one.
        EventCase{"NextCancelsUnmodifiedEdit",
                  [](TMemoryDataSet& ds) {
                      ds.Edit();
                      ds.Next();
                  },
                  {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeScroll",
                   "AfterScroll"},
                  dsBrowse},
        EventCase{"Refresh",
                  [](TMemoryDataSet& ds) { ds.Refresh(); },
                  {"BeforeRefresh", "AfterRefresh"},
                  dsBrowse}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST(DataSetEditing, PostedInsertAndEditReachTheStoredRows) {
    TMemoryDataSet ds;
    DefinePeople(ds, 2);
    ds.Open();
    ds.Next();  // on row 2
    ds.Insert();
    ds.FieldByName("ID").SetAsInteger(10);
    ds.FieldByName("NAME").SetAsString("New");
    EXPECT_TRUE(ds.Modified());
    ds.Post();
    EXPECT_FALSE(ds.Modified());
    // Inserted before the record it was started on, and current after the post.
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 10);
    EXPECT_EQ(ds.RecNo(), 2);
    ASSERT_EQ(ds.StoredRowCount(), 3);
    EXPECT_EQ(ds.StoredRow(1)[1], TFieldValue("New"));

    ds.Last();
    ds.Edit();
    ds.FieldByName("NAME").SetAsString("Changed");
    ds.Post();
    EXPECT_EQ(ds.StoredRow(2)[1], TFieldValue("Changed"));

    ds.Append();
    ds.FieldByName("ID").SetAsInteger(11);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(ds.StoredRow(3)[0], TFieldValue(11));
}

TEST(DataSetEditing, EditOnEmptyDataSetInsertsAndDeleteOnEmptyFails) {
    TMemoryDataSet ds("T");
    DefinePeople(ds, 0);
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Eof() && ds.Bof());
    try {
        ds.Delete();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "T: Cannot perform this operation on an empty dataset");
    }
    ds.Edit();
    EXPECT_EQ(ds.State(), dsInsert);
}

TEST(DataSetEditing, ClosedAndReadOnlyDataSetsRefuseWithComponentName) {
    TMemoryDataSet ds("People");
    DefinePeople(ds, 1);
    EXPECT_THROW(ds.Next(), EDatabaseError);
    try {
        ds.First();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "People: Cannot perform this operation on a closed dataset");
    }
    ds.ReadOnly = true;
    ds.Open();
    try {
        ds.Edit();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "People: Cannot modify a read-only dataset");
    }
    EXPECT_EQ(ds.State(), dsBrowse);
    try {
        ds.FieldByName("NAME").SetAsString("x");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "People: Dataset not in edit or insert mode");
    }
}

TEST(DataSetEditing, CloseDropsPendingEdit) {
    TMemoryDataSet ds;
    DefinePeople(ds, 1);
    ds.Open();
    ds.Edit();
    ds.FieldByName("NAME").SetAsString("Lost");
    ds.Close();
    EXPECT_EQ(ds.State(), dsInactive);
    EXPECT_EQ(ds.StoredRow(0)[1], TFieldValue("Name1"));
}

// --- Whole records: InsertRecord and AppendRecord --------------------------------

// Notes its store steps in the event log; the add hook keeps the default (InternalPost).
class AddRecordProbe : public TMemoryDataSet {
  public:
    using TMemoryDataSet::TMemoryDataSet;
    std::vector<std::string>* log = nullptr;
    bool hookSawActiveBuffer = false;

  protected:
    void InternalAddRecord(TRecordBuffer buffer, bool append) override {
        log->emplace_back(append ? "InternalAddRecord(append)" : "InternalAddRecord(insert)");
        hookSawActiveBuffer = buffer != nullptr && buffer == ActiveBuffer();
        TMemoryDataSet::InternalAddRecord(buffer, append);
    }
    void InternalPost() override {
        log->emplace_back("InternalPost");
        TMemoryDataSet::InternalPost();
    }
};

TEST(DataSetWholeRecords, GoThroughTheAddHookWithPostsEventsAndStoreTheRow) {
    const Steps newRecord = {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                             "AfterScroll"};
    auto then = [&](Steps tail) {
        Steps all = newRecord;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    struct Case {
        const char* name;
        std::function<void(TDataSet&)> run;
        Steps expected;
        int storedAt;  // index of the new row among the stored rows
        int recNo;     // the new record's number after the post
        bool throughHook;
    };
    const std::vector<Case> cases = {
        {"InsertRecord",
         [](TDataSet& ds) {
             ds.InsertRecord({TFieldValue(10), TFieldValue("New"), TFieldValue("Alta")});
         },
         then({"BeforePost", "InternalAddRecord(insert)", "InternalPost", "AfterPost"}), 1, 2,
         true},
        {"AppendRecord",
         [](TDataSet& ds) {
             ds.AppendRecord({TFieldValue(10), TFieldValue("New"), TFieldValue("Alta")});
         },
         then({"BeforePost", "InternalAddRecord(append)", "InternalPost", "AfterPost"}), 3, 4,
         true},
        // A plain Post of a new record does not go through the hook.
        {"InsertThenPost",
         [](TDataSet& ds) {
             ds.Insert();
             ds.FieldByName("ID").SetAsInteger(10);
             ds.FieldByName("NAME").SetAsString("New");
             ds.FieldByName("CITY").SetAsString("Alta");
             ds.Post();
         },
         then({"BeforePost", "InternalPost", "AfterPost"}), 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddRecordProbe ds("People");
        DefinePeople(ds, 3);
        EventLog events(ds);
        ds.log = &events.entries;
        ds.Open();
        ds.Next();  // on row 2: an insert goes before it
        events.entries.clear();
        c.run(ds);
        EXPECT_EQ(events.entries, c.expected);
        EXPECT_EQ(ds.State(), dsBrowse);
        EXPECT_EQ(ds.RecNo(), c.recNo);
        EXPECT_EQ(ds.FieldByName("NAME").AsString(), "New");
        ASSERT_EQ(ds.StoredRowCount(), 4);
        EXPECT_EQ(
            ds.StoredRow(c.storedAt),
            (std::vector<TFieldValue>{TFieldValue(10), TFieldValue("New"), TFieldValue("Alta")}));
        EXPECT_EQ(ds.hookSawActiveBuffer, c.throughHook);
    }
}

TEST(DataSetWholeRecords, RequiredFieldsAndStoreErrorsGoToOnPostErrorBeforeAndFromTheHook) {
    AddRecordProbe ds("Dict");
    DefinePeople(ds, 2);
    ds.IndexDefs().Add("UNAME", "NAME", {ixUnique});
    std::vector<std::string> steps;
    ds.log = &steps;
    ds.Open();
    std::vector<std::string> seen;
    ds.OnPostError = [&](TDataSet&, EDatabaseError& e, TDataAction&) {
        seen.emplace_back(e.what());
    };

    // The required ID is missing: refused before the hook runs.
    EXPECT_THROW(ds.AppendRecord({TFieldValue(), TFieldValue("Other")}), EDatabaseError);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(ds.State(), dsInsert);
    ds.Cancel();

    // The store itself refuses a duplicate name; the new record stays in insert.
    EXPECT_THROW(ds.InsertRecord({TFieldValue(9), TFieldValue("Name1")}), EDatabaseError);
    EXPECT_EQ(steps, (Steps{"InternalAddRecord(insert)", "InternalPost"}));
    EXPECT_EQ(seen, (Steps{"Field 'ID' must have a value", "Dict: Key violation"}));
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "Name1");
    EXPECT_EQ(ds.StoredRowCount(), 2);
}

// --- Error events ---------------------------------------------------------------

// A table with a unique NAME index, positioned on "Name2" in edit with a duplicate value.
class PostErrorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DefinePeople(ds, 2);
        ds.IndexDefs().Add("UNAME", "NAME", {ixUnique});
        ds.Open();
        ds.Next();
        ds.Edit();
        ds.FieldByName("NAME").SetAsString("Name1");
    }
    TMemoryDataSet ds{"Dict"};
    int calls = 0;
};

TEST_F(PostErrorTest, FailReraisesAndLeavesTheEditOpen) {
    std::string seen;
    ds.OnPostError = [&](TDataSet&, EDatabaseError& e, TDataAction& action) {
        ++calls;
        seen = e.what();
        EXPECT_EQ(action, daFail);
    };
    try {
        ds.Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Dict: Key violation");
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "Dict: Key violation");
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "Name1");
}

TEST_F(PostErrorTest, AbortRaisesTheSilentAbortAndKeepsTheUsersValue) {
    ds.OnPostError = [&](TDataSet&, EDatabaseError&, TDataAction& action) {
        ++calls;
        action = daAbort;
    };
    EXPECT_THROW(ds.Post(), EAbort);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "Name1");
}

TEST_F(PostErrorTest, HandlerThatAbortsItselfEndsThePostSilently) {
    ds.OnPostError = [&](TDataSet&, EDatabaseError&, TDataAction&) { Abort(); };
    EXPECT_THROW(ds.Post(), EAbort);
    EXPECT_EQ(ds.State(), dsEdit);
}

TEST_F(PostErrorTest, RetryRunsThePostAgainAfterTheHandlerFixedTheRecord) {
    ds.OnPostError = [&](TDataSet& d, EDatabaseError&, TDataAction& action) {
        ++calls;
        d.FieldByName("NAME").SetAsString("Unique");
        action = daRetry;
    };
    ds.Post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.StoredRow(1)[1], TFieldValue("Unique"));
}

TEST_F(PostErrorTest, RequiredFieldErrorReachesOnPostError) {
    ds.FieldByName("NAME").SetAsString("Fine");
    ds.FieldByName("ID").Clear();
    std::string seen;
    ds.OnPostError = [&](TDataSet&, EDatabaseError& e, TDataAction&) { seen = e.what(); };
    EXPECT_THROW(ds.Post(), EDatabaseError);
    EXPECT_EQ(seen, "Field 'ID' must have a value");
    EXPECT_EQ(ds.State(), dsEdit);
}

TEST_F(PostErrorTest, OtherExceptionsBypassTheErrorEvent) {
    // Only database errors reach the error events; a validation failure of
    // another kind passes straight to the caller.
    ds.OnPostError = [&](TDataSet&, EDatabaseError&, TDataAction&) { ++calls; };
    ds.BeforePost = [](TDataSet&) { throw std::runtime_error("not a database error"); };
    EXPECT_THROW(ds.Post(), std::runtime_error);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ds.State(), dsEdit);
}

TEST(DataSetErrorEvents, AbortInBeforePostKeepsTheEditState) {
    TMemoryDataSet ds;
    DefinePeople(ds, 1);
    ds.Open();
    ds.Edit();
    ds.FieldByName("NAME").SetAsString("Kept");
    ds.BeforePost = [](TDataSet&) { Abort(); };
    EXPECT_THROW(ds.Post(), EAbort);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_TRUE(ds.Modified());
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "Kept");
    EXPECT_EQ(ds.StoredRow(0)[1], TFieldValue("Name1"));
}

TEST(DataSetErrorEvents, DeleteAndEditErrorsGoToTheirOwnEvents) {
    TMemoryDataSet ds("T");
    DefinePeople(ds, 2);
    ds.Open();
    ds.ReadOnly = true;  // the derived dataset refuses the delete itself
    int deleteCalls = 0;
    ds.OnDeleteError = [&](TDataSet& d, EDatabaseError&, TDataAction& action) {
        ++deleteCalls;
        static_cast<TMemoryDataSet&>(d).ReadOnly = false;
        action = daRetry;
    };
    ds.Delete();
    EXPECT_EQ(deleteCalls, 1);
    EXPECT_EQ(ds.StoredRowCount(), 1);

    // An edit refused by the derived dataset: the event's daAbort ends it silently.
    class RefusingEdit : public TMemoryDataSet {
      protected:
        void InternalEdit() override { Error("Record locked"); }
    } locked;
    DefinePeople(locked, 1);
    locked.Open();
    std::string seen;
    locked.OnEditError = [&](TDataSet&, EDatabaseError& e, TDataAction& action) {
        seen = e.what();
        action = daAbort;
    };
    EXPECT_THROW(locked.Edit(), EAbort);
    EXPECT_EQ(seen, "Record locked");
    EXPECT_EQ(locked.State(), dsBrowse);
}

TEST(DataSetErrorEvents, ExceptionInOnNewRecordReturnsToBrowse) {
    TMemoryDataSet ds;
    DefinePeople(ds, 2);
    ds.Open();
    ds.Next();
    ds.OnNewRecord = [](TDataSet&) { throw EDatabaseError("no defaults"); };
    EXPECT_THROW(ds.Insert(), EDatabaseError);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.RecordCount(), 2);
}

}  // namespace
}  // namespace kvarnis::dataset
