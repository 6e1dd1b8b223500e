// The pieces of the dBASE III layout on their own: the header and a field
// descriptor as bytes, the memo blocks, field names cut and made unique, the
// field of each column type, and the text of each value.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "export/dbf/dbf_field_names.h"
#include "export/dbf/dbf_field_text.h"
#include "export/dbf/dbf_field_types.h"
#include "export/dbf/dbf_layout.h"
#include "export/dbf/dbt_memo_file.h"
#include "export/engine/export_error.h"
#include "export/engine/export_test_support.h"

namespace kvarnis::qexport::dbf {
namespace {

using std::string_literals::operator""s;

TEST(DbfLayout, HeaderAndDescriptorBytes) {
    // 3 fields of 11 + 20 + 10 bytes, 7 records, written on 17.05.2024, cp1251.
    EXPECT_EQ(tableHeader(true, {2024, 5, 17}, 7, 3, 42, 0xC9),
              "\x83\x7C\x05\x11\x07\x00\x00\x00\x81\x00\x2A\x00"s + std::string(17, '\0') + "\xC9\0\0"s);
    EXPECT_EQ(tableHeader(false, {1999, 12, 31}, 0x01020304, 0, 1, 0),
              "\x03\x63\x0C\x1F\x04\x03\x02\x01\x21\x00\x01\x00"s + std::string(20, '\0'));
    DbfField f{"PRICE", 'N', 15, 4, 300};
    EXPECT_EQ(fieldDescriptor(f), "PRICE\0\0\0\0\0\0N\x2C\x01\0\0\x0F\x04"s + std::string(14, '\0'));
    f.name = "ABCDEFGHIJ";
    EXPECT_EQ(fieldDescriptor(f).substr(0, 12), "ABCDEFGHIJ\0N"s);
}

TEST(DbfLayout, FieldsFollowOneAnother) {
    std::vector<DbfField> fields = {{"A", 'C', 5, 0, 0}, {"B", 'N', 11, 0, 0}, {"C", 'L', 1, 0, 0}};
    EXPECT_EQ(layOutFields(fields), 18);
    EXPECT_EQ(fields[0].offset, 0);
    EXPECT_EQ(fields[1].offset, 5);
    EXPECT_EQ(fields[2].offset, 16);
}

TEST(DbfLayout, LanguageDriverOfTheCodePage) {
    EXPECT_EQ(languageDriverFor("windows-1251"), 0xC9);
    EXPECT_EQ(languageDriverFor("windows-1252"), 0x03);
    EXPECT_EQ(languageDriverFor("ibm-866"), 0);
}

TEST(DbtMemo, MemosTakeWholeBlocks) {
    struct Case {
        std::size_t bytes, blocks;
    };
    // The end mark counts: 510 bytes fill one block, 511 need a second.
    for (const Case c : {Case{1, 1}, Case{510, 1}, Case{511, 2}, Case{1000, 2}, Case{1023, 3}}) {
        const std::string text(c.bytes, 'x');
        const std::string blocks = memoBlocks(text);
        ASSERT_EQ(blocks.size(), c.blocks * kMemoBlockSize) << c.bytes;
        EXPECT_EQ(blocks.substr(0, c.bytes + 2), text + "\x1A\x1A") << c.bytes;
        EXPECT_EQ(blocks.find_first_not_of('\0', c.bytes + 2), std::string::npos) << c.bytes;
    }
}

TEST(DbtMemo, FileCountsItsBlocks) {
    std::stringstream out;
    DbtMemoFile memo(out);
    EXPECT_EQ(memo.Add(std::string(1000, 'a')), 1u);
    EXPECT_EQ(memo.Add("b"), 3u);
    memo.Finish();
    const std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), 4u * kMemoBlockSize);
    EXPECT_EQ(bytes.substr(0, kMemoBlockSize), "\x04\0\0\0"s + std::string(508, '\0'));
    EXPECT_EQ(bytes.substr(3 * kMemoBlockSize, 3), "b\x1A\x1A");
}

TEST(DbfFieldNames, CutAndMadeUnique) {
    struct Case {
        std::vector<std::string> names, expected;
    };
    const Case cases[] = {
        {{"ParameterA1", "ParameterA2"}, {"PARAMETERA", "PARAMETE~1"}},
        {{"id", "Name", "PRICE"}, {"ID", "NAME", "PRICE"}},
        // Every repeat of the same cut name counts on.
        {{"LongFieldName1", "LongFieldName2", "LongFieldName3"}, {"LONGFIELDN", "LONGFIEL~1", "LONGFIEL~2"}},
        // A suffixed name already taken raises the number.
        {{"PARAMETE~1", "ParameterA1", "ParameterA2"}, {"PARAMETE~1", "PARAMETERA", "PARAMETE~2"}},
        // A short name meets the names before it like a cut one; letter case does not make two names.
        {{"PARAMETERA", "ParameterA1"}, {"PARAMETERA", "PARAMETE~1"}},
        {{"Code", "CODE", "code"}, {"CODE", "CODE~1", "CODE~2"}},
        // Ten repeats need two digits, still within 10 characters.
        {{"A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A"},
         {"A", "A~1", "A~2", "A~3", "A~4", "A~5", "A~6", "A~7", "A~8", "A~9", "A~10"}},
        {{"ABCDEFGHIJKL", "ABCDEFGHIJxx", "ABCDEFGHIJ", "ABCDEFGHIJ"},
         {"ABCDEFGHIJ", "ABCDEFGH~1", "ABCDEFGH~2", "ABCDEFGH~3"}},
    };
    for (const Case& c : cases) {
        DbfFieldNames names;
        std::vector<std::string> got;
        for (const std::string& n : c.names) got.push_back(names.Make(n));
        EXPECT_EQ(got, c.expected) << c.names[0];
    }
    DbfFieldNames cyrillic;
    EXPECT_EQ(cyrillic.Make(testing::ansi("Наименование")), testing::ansi("НАИМЕНОВАН"));
    EXPECT_EQ(cyrillic.Make(testing::ansi("Наименование2")), testing::ansi("НАИМЕНОВ~1"));
}

TEST(DbfFieldTypes, EachColumnClassHasItsField) {
    struct Case {
        TQExportColType type;
        bool memo;
        int length;
        const char* name;
        char letter;
        int size, decimals;
    };
    const Case cases[] = {
        {ectInteger, false, 0, "I", 'N', 11, 0},
        {ectBigint, false, 0, "B", 'N', 20, 0},
        {ectFloat, false, 0, "F", 'N', 15, 4},        // no entry: the defaults
        {ectCurrency, false, 0, "CUR", 'N', 12, 2},   // "CUR=12,2"
        {ectFloat, false, 0, "ZERO", 'N', 15, 4},     // "ZERO=0,0": the defaults
        {ectFloat, false, 0, "WHOLE", 'N', 9, 0},     // "WHOLE=9,0"
        {ectFloat, false, 0, "BAD", 'N', 15, 4},      // "BAD=x": the defaults
        {ectString, false, 40, "S", 'C', 40, 0},
        {ectString, false, 300, "L", 'C', 255, 0},
        {ectString, true, 0, "MEMO", 'M', 10, 0},
        {ectBoolean, false, 0, "OK", 'L', 1, 0},
        {ectDate, false, 0, "D", 'D', 8, 0},
        {ectTime, false, 0, "T", 'D', 8, 0},
        {ectDateTime, false, 0, "DT", 'D', 8, 0},
        {ectUnknown, false, 0, "U", 'C', 50, 0},
    };
    const TNameValueList precision{"CUR=12,2", "ZERO=0,0", "WHOLE= 9 , 0", "BAD=x"};
    for (const Case& c : cases) {
        TQExportColumn column;
        column.Name = c.name;
        column.ColType = c.type;
        column.IsMemo = c.memo;
        column.Length = c.length;
        const DbfField f = fieldForColumn(column, precision, {15, 4});
        EXPECT_EQ(f.type, c.letter) << c.name;
        EXPECT_EQ(f.length, c.size) << c.name;
        EXPECT_EQ(f.decimals, c.decimals) << c.name;
    }
    TQExportColumn blob;
    blob.IsBlob = true;
    EXPECT_EQ(fieldForColumn(blob, {}, {15, 4}).type, 'M');
}

TEST(DbfFieldText, ValuesByFieldType) {
    testing::UseRussianSettings();
    struct Case {
        DbfField field;
        TQExportColType type;
        std::string text, expected;
    };
    const DbfField c5{"C", 'C', 5, 0, 0}, c255{"C", 'C', 255, 0, 0}, n15{"N", 'N', 15, 4, 0},
        n11{"N", 'N', 11, 0, 0}, n82{"N", 'N', 8, 2, 0}, d{"D", 'D', 8, 0, 0}, l{"L", 'L', 1, 0, 0};
    const Case cases[] = {
        {c5, ectString, "ab", "ab   "},
        {c5, ectString, "abcdefg", "abcde"},
        {c5, ectString, "", "     "},
        {c255, ectString, std::string(300, 'x'), std::string(254, 'x') + " "},
        {n15, ectFloat, "3.14159", "         3.1416"},
        {n15, ectFloat, "-1234567.5", "  -1234567.5000"},
        {n15, ectCurrency, "0,125", "         0.1250"},   // the regional separator reads too
        {n82, ectFloat, "2.005", "    2.00"},            // 2.005 is a little below in binary
        {n15, ectFloat, "", std::string(15, ' ')},       // null: blank, not "null"
        {n11, ectInteger, "-32768", "     -32768"},
        {n11, ectInteger, "", std::string(11, ' ')},
        {d, ectDate, "17.05.2024", "20240517"},
        {d, ectDateTime, "01.03.1900 12:00:00", "19000301"},
        {d, ectTime, "08:30:00", "18991230"},
        {d, ectDate, "", "        "},
        {l, ectBoolean, "true", "T"},
        {l, ectBoolean, "FALSE", "F"},
        {l, ectBoolean, "It is true", "T"},
        {l, ectBoolean, "да", " "},
        {l, ectBoolean, "", " "},
    };
    for (const Case& c : cases) EXPECT_EQ(fieldText(c.field, c.type, c.text), c.expected) << c.text;
}

TEST(DbfFieldText, RefusesWhatItCannotWrite) {
    testing::UseRussianSettings();
    struct Case {
        DbfField field;
        TQExportColType type;
        std::string text, message;
    };
    const Case cases[] = {
        {{"D", 'D', 8, 0, 0}, ectDate, "32.13.2024", "'32.13.2024' is not a valid date"},
        {{"F", 'N', 15, 4, 0}, ectFloat, "12abc", "'12abc' is not a valid floating point value"},
        {{"F", 'N', 15, 4, 0}, ectFloat, "1000000000000", "Значение \"1000000000000.0000\" не помещается в поле F (N 15.4)"},
        {{"I", 'N', 5, 0, 0}, ectInteger, "123456", "Значение \"123456\" не помещается в поле I (N 5.0)"},
    };
    for (const Case& c : cases) {
        try {
            fieldText(c.field, c.type, c.text);
            ADD_FAILURE() << c.text << " was written";
        } catch (const EQExportError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace kvarnis::qexport::dbf
