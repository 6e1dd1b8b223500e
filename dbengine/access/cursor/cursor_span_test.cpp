// Counts, record numbers and the records shown under ranges, filters with
// index conditions, linked expressions, callbacks and row limits, held
// against a plain walk of the same order filtered by a model of the same
// conditions; the table changes between the checks while the cursor keeps
// its settings. A memo field stands before the tested fields, so a record
// read straight from its page has them at other offsets than a loaded one.

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include "dbengine/access/cursor/cursor_test_support.h"

namespace kvarnis::engine {
namespace {

using TIO = dataset::TIndexOptions;

// The model's copy of a record: an empty optional stands for a null field. The memo has no member
// here, because insertRandom gives "memo x" to the rows of kind "x" and to no others, so kind
// already tells what Note holds.
struct Row {
    std::int64_t id = 0;
    std::optional<std::int64_t> code;
    std::optional<std::string> name;
    std::string kind;
};

// A filter text and what it means for a row.
struct FilterCase {
    // The text goes to the cursor as it stands, while accepts is written by hand for the same
    // condition. The two must be changed together, or check compares the cursor with a different
    // filter.
    const char* text;
    std::function<bool(const Row&)> accepts;
};

// A null code fails without test being called, so a row without a code is rejected even by Code <>
// 8. Only Code IS NULL accepts such a row by its missing code.
bool codeIs(const Row& r, const std::function<bool(std::int64_t)>& test) {
    return r.code && test(*r.code);
}

// Codes run from 0 to 21, so Code > 100 lies beyond the data and Code > 9 AND Code < 4 contradicts
// itself; both expect no rows. In the OR case a row of kind "x" with a null code is still
// accepted, so the condition on Code alone must not narrow the span. The Note case is judged by
// kind.
const std::vector<FilterCase>& filterCases() {
    static const std::vector<FilterCase> cases = {
        {"", [](const Row&) { return true; }},
        {"Code >= 5 AND Code <= 12",
         [](const Row& r) { return codeIs(r, [](auto c) { return c >= 5 && c <= 12; }); }},
        {"Code = 7", [](const Row& r) { return codeIs(r, [](auto c) { return c == 7; }); }},
        {"Code > 11", [](const Row& r) { return codeIs(r, [](auto c) { return c > 11; }); }},
        {"Code < 3", [](const Row& r) { return codeIs(r, [](auto c) { return c < 3; }); }},
        {"Code IS NULL", [](const Row& r) { return !r.code; }},
        {"Code > 100", [](const Row&) { return false; }},
        {"Code > 9 AND Code < 4", [](const Row&) { return false; }},
        {"Code < 4 OR Kind = 'x'",
         [](const Row& r) { return codeIs(r, [](auto c) { return c < 4; }) || r.kind == "x"; }},
        {"Code >= 3 AND Kind = 'x'",
         [](const Row& r) { return codeIs(r, [](auto c) { return c >= 3; }) && r.kind == "x"; }},
        {"Name = 'b*'", [](const Row& r) { return r.name && r.name->rfind('b', 0) == 0; }},
        {"Note = 'memo x' AND Code < 15",
         [](const Row& r) { return r.kind == "x" && codeIs(r, [](auto c) { return c < 15; }); }},
        {"Name >= 'c' AND Code <> 8",
         [](const Row& r) {
             // Of the generated names, "c", "cd" and "d" pass the first test; a null name fails
             // before it is dereferenced.
             return r.name && *r.name >= "c" && codeIs(r, [](auto c) { return c != 8; });
         }},
    };
    return cases;
}

// A range on Code, with what it means for a row (null orders first).
struct RangeCase {
    // An unset bound leaves that end open, and its exclusive flag then has no effect.
    std::optional<std::int64_t> start, end;
    bool startExclusive = false, endExclusive = false;
    bool Accepts(const Row& r) const {
        // A null code lies below every start value, so a start of any kind shuts it out. With
        // start 5, code 5 passes when the bound is inclusive and fails when it is exclusive.
        if (start && (!r.code || (startExclusive ? *r.code <= *start : *r.code < *start)))
            return false;
        // A null code passes any end, since it orders before all values. The range with only an
        // exclusive end of 8 therefore accepts null and 0 to 7.
        if (end && r.code && (endExclusive ? *r.code >= *end : *r.code > *end)) return false;
        return true;
    }
};

// The case from 30 to 40 lies above the largest code, 21, and must give an empty span; 7 to 7 must
// give just the entries with that one code.
const std::vector<RangeCase>& rangeCases() {
    static const std::vector<RangeCase> cases = {
        {},
        {5, 15, false, false},
        {5, 15, true, true},
        {10, std::nullopt, false, false},
        {std::nullopt, 8, false, true},
        {7, 7, false, false},
        {30, 40, false, false},
    };
    return cases;
}

class SpanModel : public ::testing::Test {
  protected:
    // Two cursors share one table: cursor carries the settings under test, and writer makes the
    // changes, so cursor has to notice changes it did not make itself.
    void SetUp() override {
        TABSAdvFieldDefs fields;
        fields.Add("Id", DeclaredType::Integer);
        fields.Add("Note", DeclaredType::Memo);
        fields.Add("Code", DeclaredType::Integer);
        fields.Add("Name", DeclaredType::String, 10);
        fields.Add("Kind", DeclaredType::String, 5);
        TABSAdvIndexDefs indexes;
        indexes.Add("ById", "Id", TIO{dataset::ixUnique});
        indexes.Add("ByCode", "Code");
        indexes.Add("ByName", "Name");
        cursor = db.Create("Items", fields, indexes);
        writer = db.Open("Items");
        for (int i = 0; i < 90; ++i) insertRandom();
    }

    // Rows of kind "x" carry the memo "memo x".
    void insertRandom() {
        // The draws come from one seeded sequence, so adding, removing or reordering a call to
        // random changes the rows and settings that follow.
        const bool x = random() % 3 == 0;
        FieldValues values{{"Id", Int(nextId++)}, {"Kind", Text(x ? "x" : "y")}};
        // About one row in eight gets no code and, below, one in nine no name, so that nulls occur
        // in both indexed fields.
        if (random() % 8 != 0) values.push_back({"Code", Int(random() % 22)});
        static const char* const names[] = {"a", "ab", "b", "ba", "bc", "c", "cd", "d"};
        if (random() % 9 != 0) values.push_back({"Name", Text(names[random() % 8])});
        auto buffer = Buffer(*writer);
        writer->BeginInsert(buffer.data());
        SetValues(*writer, buffer, values);
        if (x) {
            const std::string note = "memo x";
            // The memo is written between BeginInsert and Post, while the buffer still belongs to
            // the pending insert.
            writer->OpenBlob(buffer.data(), writer->FieldIndex("Note"), TABSBlobOpenMode::Write)
                ->Write(note.data(), static_cast<std::int64_t>(note.size()));
        }
        ASSERT_EQ(writer->Post(buffer.data(), true), erOk);
    }

    // Changes, deletes and adds records through the second cursor.
    void changeTable() {
        auto buffer = Buffer(*writer);
        writer->SetIndexName("");
        for (int i = 0; i < 12; ++i) {
            writer->First();
            // Skip lies between 0 and the count less one. The loop reads skip + 1 records, so 0
            // picks the first record and the largest value the last.
            const std::int64_t skip = random() % writer->RecordCount();
            for (std::int64_t s = 0; s <= skip; ++s)
                ASSERT_EQ(writer->GetRecord(TABSGetMode::Next, buffer.data()), cgrOk);
            if (i % 3 == 0) {
                ASSERT_EQ(writer->Delete(buffer.data()), erOk);
                continue;
            }
            ASSERT_EQ(writer->BeginEdit(buffer.data()), erOk);
            // Of the edited steps, 1 and 5 set the code to null; the other six give it a new
            // random value, which can move the record into or out of a range or filter.
            writer->SetFieldValue(
                buffer.data(), writer->FieldIndex("Code"),
                i % 4 == 1 ? TABSVariant(StorageType::Integer) : Int(random() % 22));
            ASSERT_EQ(writer->Post(buffer.data(), false), erOk);
        }
        for (int i = 0; i < 8; ++i) insertRandom();
    }

    // Fields are looked up through cursor even when another cursor filled the buffer, which works
    // because both have the same table open.
    Row rowOf(const std::vector<std::uint8_t>& buffer) const {
        Row r;
        r.id = cursor->GetFieldValue(buffer.data(), cursor->FieldIndex("Id")).AsLargeint();
        const TABSVariant code = cursor->GetFieldValue(buffer.data(), cursor->FieldIndex("Code"));
        if (!code.IsNull()) r.code = code.AsLargeint();
        const TABSVariant name = cursor->GetFieldValue(buffer.data(), cursor->FieldIndex("Name"));
        if (!name.IsNull()) r.name = name.AsString();
        r.kind = Str(*cursor, buffer, "Kind");
        return r;
    }

    // Every record of the active order with its bookmark, no test applied.
    std::vector<std::pair<Row, std::vector<std::uint8_t>>> plainOrder(const std::string& index) {
        // A newly opened cursor has none of the settings under test, so its walk also yields the
        // records that cursor must hide.
        auto plain = db.Open("Items");
        plain->SetIndexName(index);
        std::vector<std::pair<Row, std::vector<std::uint8_t>>> out;
        auto buffer = Buffer(*plain);
        plain->First();
        while (plain->GetRecord(TABSGetMode::Next, buffer.data()) == cgrOk) {
            std::vector<std::uint8_t> bookmark(kBookmarkSize);
            plain->GetBookmark(bookmark.data());
            out.emplace_back(rowOf(buffer), bookmark);
        }
        return out;
    }

    // First and Last stand outside the records: the first Next after First gives the first record,
    // and the first Prior after Last gives the last.
    std::vector<std::int64_t> walkIds(bool forward) {
        std::vector<std::int64_t> ids;
        auto buffer = Buffer(*cursor);
        forward ? cursor->First() : cursor->Last();
        const auto mode = forward ? TABSGetMode::Next : TABSGetMode::Prior;
        while (cursor->GetRecord(mode, buffer.data()) == cgrOk) ids.push_back(rowOf(buffer).id);
        return ids;
    }

    // Holds what the cursor shows against the model of its settings.
    void check(const std::string& index, const std::function<bool(const Row&)>& visible,
               std::int64_t limit, const std::string& what) {
        SCOPED_TRACE(what);
        // The plain walk must use the index that is active on cursor, since expected takes its
        // order from it.
        const auto plain = plainOrder(index);
        std::vector<std::int64_t> expected;
        std::vector<std::int64_t> numberOf;  // per plain entry: its record number or -1
        // The limit counts visible rows only. Rows that are visible, hidden and visible get the
        // numbers 1, -1 and 2; with a limit of 3, the fourth visible row gets -1.
        for (const auto& [row, bookmark] : plain) {
            const bool shown =
                visible(row) && (limit <= 0 || static_cast<std::int64_t>(expected.size()) < limit);
            if (shown) expected.push_back(row.id);
            numberOf.push_back(shown ? static_cast<std::int64_t>(expected.size()) : -1);
        }
        EXPECT_EQ(cursor->RecordCount(), static_cast<std::int64_t>(expected.size()));
        EXPECT_EQ(walkIds(true), expected);
        // Under a row limit the backward walk must show the same first records in reverse, not the
        // last ones of the order.
        EXPECT_EQ(walkIds(false), std::vector<std::int64_t>(expected.rbegin(), expected.rend()));
        // Hidden records are visited too, because a bookmark can place the cursor on one, and it
        // must then report -1.
        for (std::size_t i = 0; i < plain.size(); ++i) {
            cursor->GotoBookmark(plain[i].second.data());
            EXPECT_EQ(cursor->GetRecNo(), numberOf[i]) << "record " << plain[i].first.id;
        }
        auto buffer = Buffer(*cursor);
        for (std::size_t n = 1; n <= expected.size(); ++n) {
            cursor->SetRecNo(static_cast<std::int64_t>(n));
            ASSERT_EQ(cursor->GetRecord(TABSGetMode::Current, buffer.data()), cgrOk);
            EXPECT_EQ(rowOf(buffer).id, expected[n - 1]) << "record number " << n;
            EXPECT_EQ(cursor->GetRecNo(), static_cast<std::int64_t>(n));
        }
        // Stepping on from a record found by number.
        if (expected.size() >= 2) {
            // Unlike First, SetRecNo stands on a record, so the following Next gives the second
            // one.
            cursor->SetRecNo(1);
            ASSERT_EQ(cursor->GetRecord(TABSGetMode::Next, buffer.data()), cgrOk);
            EXPECT_EQ(rowOf(buffer).id, expected[1]);
        }
    }

    std::uint32_t random() { return static_cast<std::uint32_t>(engine()); }

    // The database is declared before the cursors, so it is destroyed after them.
    CursorDatabase db;
    std::unique_ptr<TABSLocalCursor> cursor, writer;
    std::int64_t nextId = 1;
    std::mt19937 engine{20261214};
};

TEST_F(SpanModel, CountsNumbersAndWalksAgreeWithAPlainWalkAsTheTableChanges) {
    const auto& filters = filterCases();
    const auto& ranges = rangeCases();
    for (int round = 0; round < 3; ++round) {
        for (int combo = 0; combo < 40; ++combo) {
            // Combo 4 uses ByName, combo 2 physical order and combo 0 ByCode; where both tests
            // hold, as for 14, ByName wins.
            const std::string index = combo % 5 == 4 ? "ByName" : (combo % 3 == 2 ? "" : "ByCode");
            const FilterCase& filter = filters[random() % filters.size()];
            // The range bounds are values of Code, so they fit only the index whose first column
            // is Code.
            const RangeCase range =
                index == "ByCode" ? ranges[random() % ranges.size()] : RangeCase{};
            const bool linked = random() % 3 == 0;
            const bool callback = random() % 4 == 0;
            const std::int64_t limit = random() % 5 == 0 ? 3 : 0;
            std::ostringstream what;
            what << "round " << round << ", index '" << index << "', filter '" << filter.text
                 << "', range " << (range.start ? std::to_string(*range.start) : "-") << ".."
                 << (range.end ? std::to_string(*range.end) : "-")
                 << (range.startExclusive ? " (exclusive)" : "") << ", linked " << linked
                 << ", callback " << callback << ", limit " << limit;

            // The cursor is reused for every combination, so each setting is either set or cleared
            // here; one left over would hide rows the model accepts.
            cursor->SetIndexName(index);
            cursor->SetFilterExpression(filter.text, false, true);
            if (linked)
                cursor->SetLinkedExpression("Code <= 14", false);
            else
                cursor->ClearLinkedExpression();
            if (callback)
                cursor->SetFilterCallback([](TABSLocalCursor& c) {
                    TABSVariant kind;
                    c.ReadField(c.FieldIndex("Kind"), kind);
                    return kind.AsString() != "x";
                });
            else
                cursor->SetFilterCallback(nullptr);
            cursor->SetRowLimit(limit);
            cursor->SetRange(
                range.start
                    ? std::optional(TABSRangeBound{{Int(*range.start)}, range.startExclusive})
                    : std::nullopt,
                range.end ? std::optional(TABSRangeBound{{Int(*range.end)}, range.endExclusive})
                          : std::nullopt);
            const auto visible = [&](const Row& r) {
                return range.Accepts(r) && filter.accepts(r) &&
                       (!linked || codeIs(r, [](auto c) { return c <= 14; })) &&
                       (!callback || r.kind != "x");
            };
            check(index, visible, limit, what.str());
            if (HasFatalFailure() || HasFailure()) return;
            // The same settings after other records changed.
            if (combo % 8 == 0) {
                // The settings are not applied again before the second check, so a span or hit
                // list kept from the first one must be rebuilt for the changed table.
                changeTable();
                check(index, visible, limit, what.str() + ", after changes");
                if (HasFailure()) return;
            }
        }
        changeTable();
    }
}

// A filter event's answers may change: invalidating the bitmap makes the
// cursor ask again, also where an index found the candidates of the filter.
TEST_F(SpanModel, InvalidatedTestsAreAskedAgainInEveryOrder) {
    bool rejectX = false;
    // The empty name covers physical order, where an index may supply the candidates for Code = 7,
    // and ByCode covers the span of the active index.
    for (const char* index : {"", "ByCode"}) {
        SCOPED_TRACE(index);
        cursor->SetIndexName(index);
        cursor->SetFilterExpression("Code = 7", false, true);
        cursor->SetFilterCallback([&](TABSLocalCursor& c) {
            TABSVariant kind;
            c.ReadField(c.FieldIndex("Kind"), kind);
            return !rejectX || kind.AsString() != "x";
        });
        // The previous pass leaves rejectX true, so it is reset and earlier answers are dropped
        // before the first count.
        rejectX = false;
        cursor->InvalidateBitmap();
        const auto all = plainOrder(index);
        std::int64_t sevens = 0, sevensNotX = 0;
        for (const auto& [row, bookmark] : all)
            if (codeIs(row, [](auto c) { return c == 7; })) {
                ++sevens;
                sevensNotX += row.kind != "x";
            }
        ASSERT_NE(sevens, sevensNotX) << "the fixture needs a row of kind x with code 7";
        EXPECT_EQ(cursor->RecordCount(), sevens);
        rejectX = true;
        // The table has not changed, so its version cannot reveal that the callback now answers
        // differently; only this call makes the cursor ask again.
        cursor->InvalidateBitmap();
        EXPECT_EQ(cursor->RecordCount(), sevensNotX);
        // The callback refers to the local rejectX, while cursor outlives this test body.
        cursor->SetFilterCallback(nullptr);
    }
}

}  // namespace
}  // namespace kvarnis::engine
