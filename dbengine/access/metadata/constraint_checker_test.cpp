// Constraint checks before records are written, on a table in a temporary
// database.

#include "dbengine/access/metadata/constraint_checker.h"

#include <gmock/gmock.h>

#include "dbengine/access/metadata/metadata_test_support.h"
#include "dbengine/access/metadata/table_test_support.h"

namespace kvarnis::engine {
namespace {

using ::testing::HasSubstr;

// Code string(10), Year integer 1990..2100, NameMarki string(40) unique,
// Owner string(10) required; primary key Code;Year.
class ConstraintTest : public ::testing::Test {
  protected:
    // The engine derives the constraints from these definitions: the required flag on Owner gives
    // the not-null constraint, the bounds on Year give the check, and the two indexes give the
    // primary key and unique constraints.
    void SetUp() override {
        TABSAdvFieldDefs fields;
        fields.Add("Code", DeclaredType::String, 10);
        TABSAdvFieldDef& year = fields.Add("Year", DeclaredType::Integer);
        // Both bounds are inclusive: 1990 and 2100 are accepted, 1980 and 2200 are refused.
        year.minValue.SetInteger(1990);
        year.maxValue.SetInteger(2100);
        fields.Add("NameMarki", DeclaredType::String, 40);
        fields.Add("Owner", DeclaredType::String, 10, true);
        TABSAdvIndexDefs indexes;
        indexes.Add("PK", "Code;Year", {dataset::ixPrimary});
        indexes.Add("ByName", "NameMarki", {dataset::ixUnique});
        t.Create(fields, indexes);
    }

    // Code 0 means that the insert raised nothing, so the tests compare with 0 for an accepted
    // record.
    RaisedError InsertError(const FieldValues& values) {
        return ErrorOf([&] { t.Insert(values); });
    }

    TestTable t;
};

TEST_F(ConstraintTest, PrimaryKeyNeedsOneNonNullFieldAndNoDuplicate) {
    // NameMarki differs everywhere: a null key equals a null key in a unique index.
    const RaisedError allNull = InsertError({{"Owner", Text("shop")}});
    // Owner is filled so that the not-null constraint cannot be the one that fails.
    EXPECT_EQ(allNull.code, 30330);
    EXPECT_THAT(allNull.text, HasSubstr("Constraint 'C_PK$Code$Year' violated. Value in field "
                                        "'Code,Year' cannot be null"));
    // One non-null key field is enough: Code stays null, Year is 2001.
    EXPECT_EQ(
        InsertError({{"Year", Int(2001)}, {"NameMarki", Text("n1")}, {"Owner", Text("shop")}}).code,
        0);
    // Year repeats the record before, but Code A1 against a null Code makes the whole key
    // different.
    EXPECT_EQ(InsertError({{"Code", Text("A1")},
                           {"Year", Int(2001)},
                           {"NameMarki", Text("n2")},
                           {"Owner", Text("shop")}})
                  .code,
              0);
    // The new NameMarki n3 leaves the primary key as the only thing that can collide.
    const RaisedError duplicate = InsertError({{"Code", Text("A1")},
                                               {"Year", Int(2001)},
                                               {"NameMarki", Text("n3")},
                                               {"Owner", Text("lab")}});
    EXPECT_EQ(duplicate.code, 30319);
    EXPECT_THAT(duplicate.text,
                HasSubstr("Primary Key constraint 'C_PK$Code$Year' violated. Duplicate found."));
    // Using n3 again shows that the refused insert left nothing in the unique index; otherwise
    // this would end in 30320.
    EXPECT_EQ(InsertError({{"Code", Text("A1")},
                           {"Year", Int(2002)},
                           {"NameMarki", Text("n3")},
                           {"Owner", Text("lab")}})
                  .code,
              0);
    // The accepted keys are (null, 2001), (A1, 2001) and (A1, 2002); the two refused inserts
    // stored no record.
    EXPECT_EQ(t.Table().Records().RecordCount(), 3);
}

TEST_F(ConstraintTest, UniqueIndexRefusesDuplicatesButNotTheUpdatedRecordItself) {
    // Year is left null throughout this test, so the keys differ by Code alone.
    const TABSRecordID first =
        t.Insert({{"Code", Text("A1")}, {"NameMarki", Text("Metran-100")}, {"Owner", Text("x")}});
    const TABSRecordID second =
        t.Insert({{"Code", Text("A2")}, {"NameMarki", Text("Sapphire")}, {"Owner", Text("x")}});
    const RaisedError e = InsertError(
        {{"Code", Text("A3")}, {"NameMarki", Text("Metran-100")}, {"Owner", Text("x")}});
    EXPECT_EQ(e.code, 30320);
    EXPECT_THAT(e.text,
                HasSubstr("Constraint unique 'C_Unique$NameMarki' violated. Duplicate found."));

    // The index already holds Metran-100 for this very record. If the check did not leave out the
    // updated record, changing Owner alone would fail with 30320.
    EXPECT_EQ(ErrorOf([&] { t.Update(first, {{"Owner", Text("y")}}); }).code, 0);
    // Here the match belongs to another record, so the exclusion does not apply and the update is
    // refused.
    EXPECT_EQ(ErrorOf([&] { t.Update(second, {{"NameMarki", Text("Metran-100")}}); }).code, 30320);
    // The refused update must leave the stored value as it was.
    EXPECT_EQ(t.Value(t.Read(second), "NameMarki").AsString(), "Sapphire");

    // Null keys are equal keys: a second record without NameMarki is a duplicate.
    EXPECT_EQ(InsertError({{"Code", Text("A4")}, {"Owner", Text("x")}}).code, 0);
    EXPECT_EQ(InsertError({{"Code", Text("A5")}, {"Owner", Text("x")}}).code, 30320);
}

TEST_F(ConstraintTest, LongValuesAreComparedWholeBeyondTheIndexedPrefix) {
    // The index keeps the first 20 characters of NameMarki.
    const std::string prefix = "Pressure transmitter";
    // The length has to be exactly 20. With a shorter prefix the two names would already differ
    // inside the indexed part, and the test would no longer reach the comparison of whole values.
    ASSERT_EQ(prefix.size(), 20u);
    t.Insert({{"Code", Text("A1")}, {"NameMarki", Text(prefix + " Metran")}, {"Owner", Text("x")}});
    // Both index entries start with the same 20 characters, so only the full values, Metran
    // against Sapphire, tell the records apart.
    EXPECT_EQ(
        InsertError(
            {{"Code", Text("A2")}, {"NameMarki", Text(prefix + " Sapphire")}, {"Owner", Text("x")}})
            .code,
        0);
    EXPECT_EQ(
        InsertError(
            {{"Code", Text("A3")}, {"NameMarki", Text(prefix + " Metran")}, {"Owner", Text("x")}})
            .code,
        30320);
}

// Each case brings its own Code and NameMarki, so no key constraint fires before the one under
// test. The cases share one table, and accepted records stay in it for the later ones.
TEST_F(ConstraintTest, NotNullAndCheckBounds) {
    struct Case {
        FieldValues values;
        std::int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {{{"Code", Text("B1")}, {"NameMarki", Text("B1")}},
         30026,
         "Constraint '$C_NotNull$Devices$Owner' violated. Value in field 'Owner' cannot be null"},
        {{{"Code", Text("B2")},
          {"NameMarki", Text("B2")},
          {"Owner", Text("x")},
          {"Year", Int(1980)}},
         30029,
         "Constraint '$C_Check$Devices$Year' violated. Value in field 'Year' cannot be lower "
         "than '1990'"},
        {{{"Code", Text("B3")},
          {"NameMarki", Text("B3")},
          {"Owner", Text("x")},
          {"Year", Int(2200)}},
         30030,
         "Value in field 'Year' cannot be greater than '2100'"},
        {{{"Code", Text("B4")},
          {"NameMarki", Text("B4")},
          {"Owner", Text("x")},
          {"Year", Int(1990)}},
         0,
         ""},
        {{{"Code", Text("B5")},
          {"NameMarki", Text("B5")},
          {"Owner", Text("x")},
          {"Year", Int(2100)}},
         0,
         ""},
        {{{"Code", Text("B6")}, {"NameMarki", Text("B6")}, {"Owner", Text("x")}},
         0,
         ""},  // a null Year is not checked
    };
    for (const Case& c : cases) {
        const RaisedError e = InsertError(c.values);
        EXPECT_EQ(e.code, c.code) << c.text;
        EXPECT_THAT(e.text, HasSubstr(c.text));
    }
}

}  // namespace
}  // namespace kvarnis::engine
