// Component-level definitions: conversion to the engine's definitions and
// constraints, CreateTable's checks and normalisation, the dataset
// framework's definitions both ways.

#include "dbengine/access/metadata/adv_defs.h"

#include <gmock/gmock.h>

#include "dbengine/access/metadata/metadata_test_support.h"

namespace kvarnis::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Code string(10) required, Year integer between 1990 and 2100, Name
// string(40), Id autoinc required.
TABSAdvFieldDefs DeviceFields() {
    // Callers rely on this order: Code is at position 0, Year at 1, Name at 2 and Id at 3, and
    // fields that a test adds later start at 4.
    TABSAdvFieldDefs fields;
    fields.Add("Code", DeclaredType::String, 10, true);
    TABSAdvFieldDef& year = fields.Add("Year", DeclaredType::Integer);
    // Setting both bounds on one field yields a single check constraint that carries the pair, not
    // one constraint for each bound.
    year.minValue.SetInteger(1990);
    year.maxValue.SetInteger(2100);
    fields.Add("Name", DeclaredType::String, 40);
    fields.Add("Id", DeclaredType::AutoInc, 0, true);
    return fields;
}

// Results of one conversion kept together, so a test can match the ids stored in constraints
// against the fields and indexes they refer to.
struct Converted {
    TABSFieldDefs fields;
    TABSIndexDefs indexes;
    TABSConstraintDefs constraints;
};

// Converts under the table name "Devices", which becomes part of the expected constraint names
// such as "$C_NotNull$Devices$Code".
Converted Convert(const TABSAdvFieldDefs& fields, const TABSAdvIndexDefs& indexes,
                  bool temporaryTable = false) {
    Converted out;
    // Numbering restarts at 100 in each call, so ids can be compared within one Converted but say
    // nothing across two of them.
    std::int32_t next = 100;
    AdvToEngineDefs("Devices", temporaryTable, fields, indexes, out.fields, out.indexes,
                    out.constraints, [&] { return next++; });
    return out;
}

// The part of an index column these tests care about. The defaulted equality lets whole vectors be
// compared at once, which checks column count and column order too.
struct ColumnShape {
    std::string name;
    bool descending;
    bool caseInsensitive;
    std::int32_t size;
    bool operator==(const ColumnShape&) const = default;
};

// Reduces an engine index to its column shapes in key order, leaving out properties such as the
// name and object id.
std::vector<ColumnShape> Shape(const TABSIndexDef& ix) {
    std::vector<ColumnShape> out;
    for (const auto& c : ix.columns)
        out.push_back({c.fieldName, c.descending, c.caseInsensitive, c.maxIndexedLength});
    return out;
}

// Expected names are spelled as in the field definitions, not as in the list: " code ; YEAR " must
// give "Code" and "Year", which shows both trimming and lookup that ignores case.
TEST(AdvToEngineTest, IndexColumnsFromListsAndOptions) {
    using dataset::ixCaseInsensitive;
    using dataset::ixDescending;
    struct Case {
        const char* fields;
        const char* desc;
        const char* caseIns;
        dataset::TIndexOptions options;
        const char* sizes;
        std::vector<ColumnShape> expected;
    };
    // Sizes are matched to columns by position: "5;30" gives Code 5 and Name 30, while "8" covers
    // only Code and leaves Name at the default of 20. In the row with both lists filled, the
    // options are overruled: Year alone is descending and Code alone ignores case.
    const Case cases[] = {
        {"Code,Year", "", "", {}, "", {{"Code", false, false, 20}, {"Year", false, false, 20}}},
        {"Code;Year", "", "", {}, "", {{"Code", false, false, 20}, {"Year", false, false, 20}}},
        {" code ; YEAR ", "", "", {}, "", {{"Code", false, false, 20}, {"Year", false, false, 20}}},
        // options apply to every column only while the list is empty
        {"Code;Year",
         "",
         "",
         {ixDescending, ixCaseInsensitive},
         "",
         {{"Code", true, true, 20}, {"Year", true, true, 20}}},
        {"Code;Year",
         "year",
         "Code",
         {ixDescending, ixCaseInsensitive},
         "",
         {{"Code", false, true, 20}, {"Year", true, false, 20}}},
        {"Code;Name", "", "", {}, "5;30", {{"Code", false, false, 5}, {"Name", false, false, 30}}},
        {"Code;Name", "", "", {}, "8", {{"Code", false, false, 8}, {"Name", false, false, 20}}},
    };
    // The fields alone are needed here, because each index below is built singly with
    // AdvToEngineIndex.
    const Converted base = Convert(DeviceFields(), {});
    for (const Case& c : cases) {
        TABSAdvIndexDef adv;
        adv.name = "ByCode";
        adv.fields = c.fields;
        adv.descFields = c.desc;
        adv.caseInsFields = c.caseIns;
        adv.options = c.options;
        adv.maxIndexedSizes = c.sizes;
        EXPECT_EQ(Shape(AdvToEngineIndex(adv, base.fields)), c.expected) << c.fields;
    }
}

// An empty list and a list of separators alone are the same error, 20049, since " ; " splits into
// no names. The message then quotes the list as given, whereas an unknown field is quoted by
// itself: "Code;Nope" reports 'Nope'.
TEST(AdvToEngineTest, IndexDefinitionErrors) {
    const Converted base = Convert(DeviceFields(), {});
    struct Case {
        const char* name;
        const char* fields;
        std::int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {"", "Code", 20048, "Invalid index name ''"},
        {"ByCode", "", 20049, "Cannot find index field ''"},
        {"ByCode", " ; ", 20049, "Cannot find index field ' ; '"},
        {"ByCode", "Code;Nope", 20050, "Cannot find index field 'Nope'"},
    };
    for (const Case& c : cases) {
        TABSAdvIndexDef adv;
        adv.name = c.name;
        adv.fields = c.fields;
        const RaisedError e = ErrorOf([&] { AdvToEngineIndex(adv, base.fields); });
        EXPECT_EQ(e.code, c.code) << c.fields;
        EXPECT_THAT(e.text, HasSubstr(c.text));
    }
    // AddIndex reports the same faults under its own codes.
    TABSAdvIndexDef unnamed;
    unnamed.fields = "Code";
    // The three codes stand for invalid name, empty list and unknown field, in that order. Only
    // the name is at fault here, so the first one, 20046, must come back.
    EXPECT_EQ(ErrorOf([&] { AdvToEngineIndex(unnamed, base.fields, 20046, 20047, 20047); }).code,
              20046);
}

// Constraints come in field order, then index order. Code and Id are required and Year has bounds,
// giving three; the primary and the unique index add two. Name, NameMarki and the index Plain have
// nothing to enforce, so they add none and the list ends at five.
TEST(AdvToEngineTest, ConstraintsFollowFieldsThenIndexes) {
    TABSAdvIndexDefs indexes;
    indexes.Add("PK", "Code;Year", {dataset::ixPrimary});
    indexes.Add("ByName", "NameMarki", {dataset::ixUnique});
    indexes.Add("Plain", "Year");
    TABSAdvFieldDefs fields = DeviceFields();
    fields.Add("NameMarki", DeclaredType::String, 30);
    const Converted c = Convert(fields, indexes);

    std::vector<std::string> names;
    for (const auto& item : c.constraints.Items()) names.push_back(item->name);
    EXPECT_THAT(names,
                ElementsAre("$C_NotNull$Devices$Code", "$C_Check$Devices$Year",
                            "$C_NotNull$Devices$Id", "C_PK$Code$Year", "C_Unique$NameMarki"));
    // A cast to a reference throws std::bad_cast when the constraint is of another class, so the
    // cast itself checks the type at that position.
    const auto& notNull = dynamic_cast<const TABSConstraintDefNotNull&>(c.constraints[0]);
    EXPECT_EQ(notNull.fieldName, "Code");
    // The constraint records the field's object id beside its name, and the id must be the one
    // drawn for the field in the same conversion.
    EXPECT_EQ(notNull.fieldObjectId, c.fields[0].objectId);
    const auto& check = dynamic_cast<const TABSConstraintDefCheck&>(c.constraints[1]);
    EXPECT_EQ(check.minimum.AsInteger(), 1990);
    EXPECT_EQ(check.maximum.AsInteger(), 2100);
    const auto& pk = dynamic_cast<const TABSConstraintDefPrimary&>(c.constraints[3]);
    EXPECT_EQ(pk.indexName, "PK");
    // Index ids have to be assigned before the constraint is built, or this link would hold a
    // stale -1.
    EXPECT_EQ(pk.indexObjectId, c.indexes[0].objectId);
    EXPECT_THAT(pk.columnNames, ElementsAre("Code", "Year"));
    EXPECT_EQ(c.constraints[4].type, ConstraintType::Unique);
    EXPECT_TRUE(c.indexes[0].primary);
    // A primary index is not also flagged unique; the two flags follow the two options separately.
    EXPECT_FALSE(c.indexes[0].unique);
    EXPECT_TRUE(c.indexes[1].unique);
    EXPECT_EQ(c.indexes.Count(), 3);

    // New objects drew distinct ids from the counter.
    std::set<std::int32_t> ids;
    // The set drops repeats, so its size reaches 13 (5 fields, 3 indexes, 5 constraints) only if
    // no id is shared, even between objects of different kinds.
    for (const auto& f : c.fields.Items()) ids.insert(f->objectId);
    for (const auto& ix : c.indexes.Items()) ids.insert(ix->objectId);
    for (const auto& k : c.constraints.Items()) ids.insert(k->objectId);
    EXPECT_EQ(ids.size(), std::size_t(5 + 3 + 5));

    // The same input as above, so the lack of constraints can come only from the temporary flag.
    EXPECT_EQ(Convert(fields, indexes, true).constraints.Count(), 0);
}

// The lists may change form on the way: "Name,Code" returns as "Name;Code". The descending option,
// given with an empty list, is spread over both columns and therefore returns as the list
// "Name;Code".
TEST(EngineToAdvTest, RoundTripKeepsRequiredBoundsAndIndexLists) {
    TABSAdvIndexDefs indexes;
    TABSAdvIndexDef& ix =
        indexes.Add("ByName", "Name,Code", {dataset::ixUnique, dataset::ixDescending});
    ix.caseInsFields = "Name";
    ix.maxIndexedSizes = "40;10";
    const Converted c = Convert(DeviceFields(), indexes);

    TABSAdvFieldDefs backFields;
    TABSAdvIndexDefs backIndexes;
    EngineToAdvDefs(c.fields, c.indexes, c.constraints, backFields, backIndexes);
    ASSERT_EQ(backFields.Count(), 4);
    // Required and the bounds are recovered from the constraints, so these checks fail if the
    // constraints are not passed along with the fields.
    EXPECT_TRUE(backFields[0].required);
    EXPECT_FALSE(backFields[1].required);
    EXPECT_EQ(backFields[1].minValue.AsInteger(), 1990);
    EXPECT_EQ(backFields[1].maxValue.AsInteger(), 2100);
    EXPECT_EQ(backFields[0].objectId, c.fields[0].objectId);
    const TABSAdvIndexDef& back = backIndexes[0];
    EXPECT_EQ(back.fields, "Name;Code");
    EXPECT_EQ(back.descFields, "Name;Code");
    EXPECT_EQ(back.caseInsFields, "Name");
    EXPECT_EQ(back.maxIndexedSizes, "40;10");
    // descending travels only in the list
    EXPECT_TRUE(back.options == (dataset::TIndexOptions{dataset::ixUnique}));
}

// Removing "name" takes out the field "Name" and leaves three. The second removal finds nothing
// and must raise an error instead of passing silently; its text quotes the name as the caller
// wrote it.
TEST(AdvFieldDefsTest, LookupAndRemovalIgnoreCase) {
    TABSAdvFieldDefs fields = DeviceFields();
    EXPECT_EQ(fields.IndexOf("YEAR"), 1);
    fields.Remove("name");
    EXPECT_EQ(fields.Count(), 3);
    const RaisedError e = ErrorOf([&] { fields.Remove("Name"); });
    EXPECT_EQ(e.code, 30349);
    EXPECT_THAT(e.text, HasSubstr("Field 'Name' not found"));
}

TEST(NormalizeForCreateTest, RefusedFields) {
    // One field to be checked and the error it should give; code 0 with an empty text marks a
    // definition that must be accepted.
    struct Case {
        const char* name;
        DeclaredType type;
        std::int32_t size;
        std::uint8_t algorithm;
        std::uint8_t mode;
        std::int32_t code;
        const char* text;
    };
    // The mode rows sit on the edges of 1..9: 0 and 10 are refused, 9 is accepted. A name of one
    // blank counts as missing, and a GUID is reported as CHAR.
    const Case cases[] = {
        {" ", DeclaredType::Integer, 0, 0, 0, 30499,
         "Missing field name. FieldNo=2, table 'Devices'"},
        {"Label", DeclaredType::String, 0, 0, 0, 30453,
         "Cannot create table 'Devices' with field: Label STRING(0)"},
        {"Key", DeclaredType::Guid, 0, 0, 0, 30453, "with field: Key CHAR(0)"},
        {"Raw", DeclaredType::Bytes, -1, 0, 0, 30453, "with field: Raw BYTES(-1)"},
        {"Photo", DeclaredType::Blob, 0, 1, 0, 20257,
         "Invalid BlobCompressionMode (must be in 1..9 range) for blob field 'Photo'. Cannot "
         "create table 'Devices'"},
        {"Photo", DeclaredType::Blob, 0, 2, 10, 20257, "blob field 'Photo'"},
        {"Photo", DeclaredType::Blob, 0, 0, 0, 0, ""},  // uncompressed: no mode needed
        {"Note", DeclaredType::Memo, 0, 1, 9, 0, ""},
    };
    for (const Case& c : cases) {
        TABSAdvFieldDefs fields;
        // A valid field goes first so that the tested one is the second, which is why the missing
        // name is reported as FieldNo=2: numbering starts at one.
        fields.Add("Code", DeclaredType::String, 10);
        TABSAdvFieldDef& f = fields.Add(c.name, c.type, c.size);
        f.blobCompressionAlgorithm = c.algorithm;
        f.blobCompressionMode = c.mode;
        TABSAdvIndexDefs indexes;
        const RaisedError e = ErrorOf([&] { NormalizeForCreate("Devices", fields, indexes); });
        EXPECT_EQ(e.code, c.code) << c.name;
        EXPECT_THAT(e.text, HasSubstr(c.text));
    }
}

TEST(NormalizeForCreateTest, DefaultsSizesAndIndexColumns) {
    TABSAdvFieldDefs fields;
    // These references stay usable while more fields are added, because the list holds each
    // definition through its own pointer and growing it moves only the pointers.
    TABSAdvFieldDef& count = fields.Add("Count", DeclaredType::Integer, 12);
    count.defaultValue.SetString("12");
    TABSAdvFieldDef& day = fields.Add("Day", DeclaredType::Date);
    day.defaultValue.SetString("CURRENT_DATE");
    TABSAdvFieldDef& key = fields.Add("Key", DeclaredType::Guid, 16);
    key.minValue = TABSVariant(StorageType::AnsiString);
    TABSAdvFieldDef& odd = fields.Add("Odd", DeclaredType::Integer);
    // Text that cannot become an integer must neither raise an error nor be lost; the default
    // stays the string it was.
    odd.defaultValue.SetString("not a number");
    fields.Add("Name", DeclaredType::String, 40);
    TABSAdvIndexDefs indexes;
    // Name is a string and keeps its 30. Count is an integer, so its 8 is replaced by the default,
    // giving "30;20".
    indexes.Add("ByName", "Name;Count").maxIndexedSizes = "30;8";
    // One entry for two columns: the GUID column gets 20, and Name, which has no entry, gets 20 as
    // well. The result is written out with one size per column, "20;20".
    indexes.Add("ByKey", "Key;Name").maxIndexedSizes = "0";

    // Works in place, so the references taken above show the normalised values afterwards.
    NormalizeForCreate("Devices", fields, indexes);
    EXPECT_EQ(count.defaultValue.type(), StorageType::Integer);
    EXPECT_EQ(count.defaultValue.AsInteger(), 12);
    EXPECT_EQ(count.size, 0);
    EXPECT_TRUE(isStorageString(day.defaultValue.type()));  // an expression stays text
    EXPECT_EQ(key.size, 38);
    EXPECT_TRUE(key.minValue.IsNull());
    EXPECT_EQ(odd.defaultValue.AsString(), "not a number");  // left as given
    EXPECT_EQ(indexes[0].maxIndexedSizes, "30;20");
    EXPECT_EQ(indexes[1].maxIndexedSizes, "20;20");
}

// Id is required in the component definitions but reads back as not required, because it is
// auto-increment. Raw has a not-null constraint and keeps the flag. The GUID loses its size of 38
// here.
TEST(DatasetDefsTest, EngineFieldsReadBackAsDatasetDefinitions) {
    TABSAdvFieldDefs fields = DeviceFields();
    fields.Add("Key", DeclaredType::Guid, 38);
    fields.Add("Raw", DeclaredType::Bytes, 16, true);
    const Converted c = Convert(fields, {});
    dataset::TFieldDefs defs;
    EngineToFieldDefs(c.fields, c.constraints, defs);
    struct Expected {
        const char* name;
        dataset::TFieldType type;
        int size;
        bool required;
    };
    const Expected expected[] = {
        {"Code", dataset::ftString, 10, true},  {"Year", dataset::ftInteger, 0, false},
        {"Name", dataset::ftString, 40, false}, {"Id", dataset::ftAutoInc, 0, false},
        {"Key", dataset::ftGuid, 0, false},     {"Raw", dataset::ftBytes, 16, true},
    };
    ASSERT_EQ(defs.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(defs[i].Name(), expected[i].name);
        EXPECT_EQ(defs[i].DataType(), expected[i].type) << expected[i].name;
        EXPECT_EQ(defs[i].Size(), expected[i].size) << expected[i].name;
        EXPECT_EQ(defs[i].Required(), expected[i].required) << expected[i].name;
    }

    TABSAdvFieldDefs adv;
    // The second leg starts from the dataset definitions just produced, so the GUID's size must be
    // supplied anew.
    FieldDefsToAdv(defs, adv);
    EXPECT_EQ(adv[0].dataType, DeclaredType::String);
    EXPECT_TRUE(adv[0].required);
    EXPECT_EQ(adv[3].dataType, DeclaredType::AutoInc);
    EXPECT_EQ(adv[4].dataType, DeclaredType::Guid);
    EXPECT_EQ(adv[4].size, 38);  // the dataset definition had none
}

// Only options that the component level knows survive the first step: ixExpression is dropped and
// ixUnique stays.
TEST(DatasetDefsTest, IndexDefinitionsBothWays) {
    dataset::TIndexDefs defs;
    dataset::TIndexDef& d =
        defs.Add("ByCode", "Code;Year", {dataset::ixUnique, dataset::ixExpression});
    d.SetDescFields("Year");
    TABSAdvIndexDefs adv;
    IndexDefsToAdv(defs, adv);
    EXPECT_EQ(adv[0].fields, "Code;Year");
    EXPECT_EQ(adv[0].descFields, "Year");
    EXPECT_TRUE(adv[0].options == (dataset::TIndexOptions{dataset::ixUnique}));

    // The index fields are looked up among the device fields, so Code and Year must exist there or
    // the conversion would raise 20050.
    const Converted c = Convert(DeviceFields(), adv);
    dataset::TIndexDefs back;
    EngineToIndexDefs(c.indexes, back);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0].Fields(), "Code;Year");
    EXPECT_EQ(back[0].DescFields(), "Year");
    // Tests for the one option instead of comparing the whole set, so other options in the result
    // would not fail it.
    EXPECT_TRUE(back[0].Options().Contains(dataset::ixUnique));
}

}  // namespace
}  // namespace kvarnis::engine
