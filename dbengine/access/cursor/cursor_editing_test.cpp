// Inserting, editing, posting and deleting through cursors: constraint
// refusals that leave the table and the buffer as they were, other cursors'
// changes seen and detected, BLOB fields through streams.

#include <gmock/gmock.h>

#include <cstring>

#include "dbengine/access/cursor/cursor_test_support.h"

namespace kvarnis::engine {
namespace {

using ::testing::ElementsAre;
using TIO = dataset::TIndexOptions;

TABSAdvFieldDefs InstrumentFields() {
    TABSAdvFieldDefs fields;
    fields.Add("ID", DeclaredType::AutoInc);
    fields.Add("Tag", DeclaredType::String, 12);
    fields.Add("Serial", DeclaredType::String, 12);
    fields.Add("Note", DeclaredType::Memo);
    return fields;
}

TABSAdvIndexDefs InstrumentIndexes() {
    TABSAdvIndexDefs indexes;
    indexes.Add("ByTag", "Tag", TIO{dataset::ixUnique});
    indexes.Add("BySerial", "Serial", TIO{dataset::ixUnique});
    return indexes;
}

TEST(CursorEditing, DuplicateThroughEveryUniqueIndexIsRefusedAndChangesNothing) {
    CursorDatabase db;
    auto cursor = db.Create("Instruments", InstrumentFields(), InstrumentIndexes());
    ASSERT_EQ(Insert(*cursor, {{"Tag", Text("PT-1")}, {"Serial", Text("S1")}}), erOk);
    ASSERT_EQ(Insert(*cursor, {{"Tag", Text("PT-2")}, {"Serial", Text("S2")}}), erOk);

    struct Case {
        const char* tag;
        const char* serial;
        const char* constraint;
    };
    for (const Case& c :
         {Case{"PT-1", "S9", "C_Unique$Tag"}, Case{"PT-9", "S1", "C_Unique$Serial"}}) {
        SCOPED_TRACE(c.constraint);
        // Insert.
        EXPECT_EQ(Insert(*cursor, {{"Tag", Text(c.tag)}, {"Serial", Text(c.serial)}}),
                  erWriteError);
        EXPECT_EQ(cursor->LastMessage(), std::string("Constraint unique '") + c.constraint +
                                             "' violated. Duplicate found.");
        EXPECT_EQ(cursor->LastNativeError(), 30320);
        EXPECT_EQ(cursor->RecordCount(), 2);

        // Update of the second record; the buffer and the stored record stay.
        auto buffer = Seek(*cursor, "Tag", "PT-2");
        ASSERT_EQ(cursor->BeginEdit(buffer.data()), erOk);
        SetValues(*cursor, buffer, {{"Tag", Text(c.tag)}, {"Serial", Text(c.serial)}});
        const auto edited = buffer;
        EXPECT_EQ(cursor->Post(buffer.data(), false), erWriteError);
        EXPECT_EQ(cursor->LastNativeError(), 30320);
        EXPECT_EQ(buffer, edited);
        ASSERT_EQ(cursor->Cancel(buffer.data(), false), erOk);
        cursor->SetIndexName("");
        EXPECT_THAT(Walk(*cursor, "Tag"), ElementsAre("PT-1", "PT-2"));
        EXPECT_THAT(Walk(*cursor, "Serial"), ElementsAre("S1", "S2"));
    }
    // The refused inserts took no auto-increment values.
    ASSERT_EQ(Insert(*cursor, {{"Tag", Text("PT-3")}, {"Serial", Text("S3")}}), erOk);
    EXPECT_THAT(Walk(*cursor, "ID"), ElementsAre("1", "2", "3"));
}

TEST(CursorEditing, DefaultsAtBeginInsertAndAutoincWrittenBackAtPost) {
    CursorDatabase db;
    TABSAdvFieldDefs fields = InstrumentFields();
    fields.Find("Serial")->defaultValue = Text("none");
    auto cursor = db.Create("Instruments", fields);
    auto buffer = Buffer(*cursor);
    cursor->BeginInsert(buffer.data());
    EXPECT_EQ(Str(*cursor, buffer, "Serial"), "none");
    EXPECT_TRUE(cursor->IsFieldNull(buffer.data(), cursor->FieldIndex("Tag")));
    ASSERT_EQ(cursor->Post(buffer.data(), true), erOk);
    EXPECT_EQ(Str(*cursor, buffer, "ID"), "1");
    EXPECT_EQ(buffer[static_cast<std::size_t>(cursor->BookmarkFlagOffset())],
              static_cast<std::uint8_t>(TABSBookmarkFlag::Inserted));
}

TEST(CursorEditing, TwoCursorsOnOneTableSeeEachOthersPostsAndConflicts) {
    CursorDatabase db;
    auto first = db.Create("Instruments", InstrumentFields(), InstrumentIndexes());
    auto second = db.Open("Instruments");
    EXPECT_EQ(&first->Table(), &second->Table());
    ASSERT_EQ(Insert(*first, {{"Tag", Text("A")}, {"Serial", Text("1")}}), erOk);
    ASSERT_EQ(Insert(*second, {{"Tag", Text("B")}, {"Serial", Text("2")}}), erOk);
    EXPECT_THAT(Walk(*first, "Tag"), ElementsAre("A", "B"));
    EXPECT_THAT(Walk(*second, "Tag"), ElementsAre("A", "B"));

    // The first begins editing A; the second changes A meanwhile.
    auto mine = Seek(*first, "Tag", "A");
    ASSERT_EQ(first->BeginEdit(mine.data()), erOk);
    auto theirs = Seek(*second, "Tag", "A");
    ASSERT_EQ(second->BeginEdit(theirs.data()), erOk);
    SetValues(*second, theirs, {{"Serial", Text("theirs")}});
    ASSERT_EQ(second->Post(theirs.data(), false), erOk);
    SetValues(*first, mine, {{"Serial", Text("mine")}});
    EXPECT_EQ(first->Post(mine.data(), false), erUpdateModified);
    EXPECT_EQ(EditResultMessage(erUpdateModified),
              "Error updating record - record was modified by other process");
    first->Cancel(mine.data(), false);
    EXPECT_THAT(Walk(*first, "Serial"), ElementsAre("theirs", "2"));

    // Deleting: a record changed since it was read, and one already gone.
    auto stale = Seek(*first, "Tag", "B");
    auto fresh = Seek(*second, "Tag", "B");
    ASSERT_EQ(second->BeginEdit(fresh.data()), erOk);
    SetValues(*second, fresh, {{"Serial", Text("x")}});
    ASSERT_EQ(second->Post(fresh.data(), false), erOk);
    EXPECT_EQ(first->Delete(stale.data()), erDeleteModified);
    ASSERT_EQ(second->Delete(fresh.data()), erOk);
    EXPECT_EQ(first->Delete(fresh.data()), erDeleteDeleted);
    EXPECT_EQ(first->BeginEdit(fresh.data()), erOk);  // single-user: nothing to check yet
    EXPECT_EQ(first->Post(fresh.data(), false), erUpdateDeleted);
    EXPECT_EQ(first->RecordCount(), 1);
}

TEST(CursorEditing, MultiUserEditDetectsAnotherSessionsChangeAndLock) {
    CursorDatabase db(true);
    auto first = db.Create("Instruments", InstrumentFields(), InstrumentIndexes());
    ASSERT_EQ(Insert(*first, {{"Tag", Text("A")}, {"Serial", Text("1")}}), erOk);
    auto other = db.MakeSession(true);
    other->Connect();
    auto second = db.Open("Instruments", other.get());

    // The other session changes A after the first read it: begin edit
    // answers -4, and gives its locks back.
    auto stale = Seek(*first, "Tag", "A");
    auto theirs = Seek(*second, "Tag", "A");
    ASSERT_EQ(second->BeginEdit(theirs.data()), erOk);
    SetValues(*second, theirs, {{"Serial", Text("theirs")}});
    ASSERT_EQ(second->Post(theirs.data(), false), erOk);
    EXPECT_EQ(first->BeginEdit(stale.data()), erUpdateModified);

    // A fresh read can be edited; meanwhile the other session finds the
    // record locked.
    auto fresh = Seek(*first, "Tag", "A");
    ASSERT_EQ(first->BeginEdit(fresh.data()), erOk);
    theirs = Seek(*second, "Tag", "A");
    EXPECT_EQ(second->BeginEdit(theirs.data()), erRecordLocked);
    EXPECT_EQ(EditResultMessage(erRecordLocked), "Record is locked");
    SetValues(*first, fresh, {{"Serial", Text("mine")}});
    EXPECT_EQ(first->Post(fresh.data(), false), erOk);
    EXPECT_THAT(Walk(*second, "Serial"), ElementsAre("mine"));
    // Posted: the lock is gone.
    theirs = Seek(*second, "Tag", "A");
    EXPECT_EQ(second->BeginEdit(theirs.data()), erOk);
    EXPECT_EQ(second->Cancel(theirs.data(), false), erOk);
    second.reset();
    other.reset();
}

TEST(CursorEditing, TemporaryCursorRefusesChanges) {
    CursorDatabase db;
    auto cursor = db.Create("Instruments", InstrumentFields());
    cursor->temporary = true;
    auto buffer = Buffer(*cursor);
    EXPECT_EQ(cursor->BeginEdit(buffer.data()), erUpdateTemporary);
    EXPECT_EQ(cursor->Delete(buffer.data()), erDeleteTemporary);
    EXPECT_EQ(cursor->Cancel(buffer.data(), false), erCancelTemporary);
}

TEST(CursorEditing, BlobFieldThroughStreams) {
    CursorDatabase db;
    auto cursor = db.Create("Instruments", InstrumentFields());
    const int note = cursor->FieldIndex("Note");
    auto buffer = Buffer(*cursor);
    cursor->BeginInsert(buffer.data());
    {
        auto stream = cursor->OpenBlob(buffer.data(), note, TABSBlobOpenMode::Write);
        try {
            cursor->OpenBlob(buffer.data(), note, TABSBlobOpenMode::Read);
            ADD_FAILURE() << "opened twice";
        } catch (const EABSException& e) {
            EXPECT_EQ(e.nativeError(), 10115);
            EXPECT_THAT(e.what(), ::testing::HasSubstr(
                                      "BLOB field already opened. FieldNo = 3, FieldName = Note"));
        }
        const std::string text(5000, 'x');
        stream->Write(text.data(), static_cast<std::int64_t>(text.size()));
    }
    ASSERT_EQ(cursor->Post(buffer.data(), true), erOk);

    auto read = Buffer(*cursor);
    cursor->First();
    ASSERT_EQ(cursor->GetRecord(TABSGetMode::Next, read.data()), cgrOk);
    EXPECT_FALSE(cursor->IsFieldNull(read.data(), note));
    auto stream = cursor->OpenBlob(read.data(), note, TABSBlobOpenMode::Read);
    EXPECT_EQ(stream->GetSize(), 5000);
    std::string back(5000, '\0');
    EXPECT_EQ(stream->Read(back.data(), 5000), 5000);
    EXPECT_EQ(back, std::string(5000, 'x'));
    EXPECT_EQ(NativeErrorOf([&] { stream->Write("y", 1); }), 10116);
    stream.reset();
    cursor->FreeRecordBuffer(read.data());
    EXPECT_EQ(NativeErrorOf([&] { cursor->GetFieldValue(read.data(), 4); }),
              cursor_errors::kInvalidFieldNumber);

    // Filters read a memo as its text.
    ASSERT_EQ(Insert(*cursor, {{"Tag", Text("no note")}}), erOk);
    cursor->SetFilterExpression("Note LIKE 'xxx%'", false, false);
    EXPECT_EQ(cursor->RecordCount(), 1);
    cursor->SetFilterExpression("Note IS NULL", false, false);
    EXPECT_THAT(Walk(*cursor, "Tag"), ElementsAre("no note"));
}

TEST(CursorEditing, DatasetFieldBuffersRoundTrip) {
    CursorDatabase db;
    TABSAdvFieldDefs fields;
    fields.Add("Small", DeclaredType::Shortint);
    fields.Add("Big", DeclaredType::Cardinal);
    fields.Add("Real", DeclaredType::Single);
    fields.Add("When", DeclaredType::DateTime);
    fields.Add("Day", DeclaredType::Date);
    fields.Add("Flag", DeclaredType::Logical);
    fields.Add("Text", DeclaredType::String, 10);
    fields.Add("Wide", DeclaredType::WideString, 10);
    auto cursor = db.Create("Values", fields);
    auto buffer = Buffer(*cursor);
    cursor->BeginInsert(buffer.data());

    const std::int16_t small = -7;
    const std::int64_t big = 4000000000LL;
    const double real = 1.5;
    const double when = 738000.0 * 86400000.0 + 3723004.0;  // a day number and 01:02:03.004
    const std::int32_t day = 738000;
    const std::uint16_t flag = 1;
    const char text[] = "abc";
    const char16_t wide[] = u"\u0416\u0443\u043a";
    const void* in[] = {&small, &big, &real, &when, &day, &flag, text, wide};
    for (int i = 0; i < 8; ++i) cursor->SetFieldData(buffer.data(), i, in[i]);
    ASSERT_EQ(cursor->Post(buffer.data(), true), erOk);
    cursor->First();
    ASSERT_EQ(cursor->GetRecord(TABSGetMode::Next, buffer.data()), cgrOk);

    std::vector<std::uint8_t> out(64);
    auto read = [&](int field) {
        std::fill(out.begin(), out.end(), 0);
        EXPECT_TRUE(cursor->GetFieldData(buffer.data(), field, out.data()));
        return out.data();
    };
    EXPECT_EQ(*reinterpret_cast<std::int16_t*>(read(0)), small);
    EXPECT_EQ(*reinterpret_cast<std::int64_t*>(read(1)), big);
    EXPECT_EQ(*reinterpret_cast<double*>(read(2)), real);
    EXPECT_EQ(*reinterpret_cast<double*>(read(3)), when);
    EXPECT_EQ(*reinterpret_cast<std::int32_t*>(read(4)), day);
    EXPECT_EQ(*reinterpret_cast<std::uint16_t*>(read(5)), flag);
    EXPECT_STREQ(reinterpret_cast<char*>(read(6)), "abc");
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(read(7))), std::u16string(wide));

    // An absent value or an empty string makes the field null.
    cursor->SetFieldData(buffer.data(), 6, "");
    cursor->SetFieldData(buffer.data(), 0, nullptr);
    EXPECT_FALSE(cursor->GetFieldData(buffer.data(), 6, out.data()));
    EXPECT_FALSE(cursor->GetFieldData(buffer.data(), 0, out.data()));
}

}  // namespace
}  // namespace kvarnis::engine
