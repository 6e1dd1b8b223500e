// TQExport3DBF as whole files: the bytes of a small table, memo files, and
// every file read back by python3-dbfread (read_with_dbfread.py), which
// takes the code page from the file as a program that is not told does;
// the reference tables of other programs read the same way; cancelled and
// failed runs.

#include "export/dbf/qexport_dbf.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "export/engine/export_test_support.h"
#include "platform/dataset/value_text.h"

namespace kvarnis::qexport {
namespace {

using namespace testing;
using dataset::TFieldValue;
using std::string_literals::operator""s;
namespace fs = std::filesystem;

TFieldValue day(int y, int m, int d, double time = 0) {
    double v = 0;
    dataset::TryEncodeDate(y, m, d, v);
    return TFieldValue(dataset::TDateTime{v + time});
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Reading {
    int status = -1;
    std::string text;  // UTF-8, stdout and stderr
};

// What dbfread makes of a table; with `encoding` it is told the code page.
Reading readWithDbfread(const fs::path& file, const std::string& encoding = {}) {
    const std::string command = "/usr/bin/python3 " KVARNIS_DBF_READ_SCRIPT " '" + file.string() + "' " +
                                encoding + " 2>&1";
    Reading r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) r.text.append(buf, n);
    const int rc = pclose(pipe);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

class Dbf : public ::testing::Test {
  protected:
    void SetUp() override {
        UseRussianSettings();
        fs::create_directories(dir);
        exp.FileName = (dir / "out.dbf").string();
        exp.Today = [] { return os::DateTimeParts{2024, 5, 17}; };
    }
    void TearDown() override { fs::remove_all(dir); }
    void Run() {
        ds.Open();
        exp.DataSet = &ds;
        exp.Execute();
    }
    fs::path table() const { return dir / "out.dbf"; }
    fs::path memo() const { return dir / "out.dbt"; }
    // The table as dbfread reads it; skips the test when dbfread is missing.
    std::string Read() {
        const Reading r = readWithDbfread(table());
        if (r.status == 77) return "no dbfread";
        EXPECT_EQ(r.status, 0) << r.text;
        return r.text;
    }

    fs::path dir = fs::temp_directory_path() / ("kvarnis-export-dbf-" + std::to_string(::getpid()));
    dataset::TMemoryDataSet ds;
    TQExport3DBF exp;
};

#define SKIP_WITHOUT_DBFREAD(text) \
    if ((text) == "no dbfread") GTEST_SKIP() << "python3-dbfread is not installed"

TEST_F(Dbf, SmallTableByteForByte) {
    ds.FieldDefs().Add("ID", dataset::ftInteger);
    ds.FieldDefs().Add("Name", dataset::ftString, 6);
    ds.FieldDefs().Add("OK", dataset::ftBoolean);
    ds.AddRow({TFieldValue(7), TFieldValue("ab"), TFieldValue(true)});
    ds.AddRow({TFieldValue(-12), TFieldValue::Null(), TFieldValue::Null()});
    Run();
    const std::string header =
        // version, 17.05.2024 (124 5 17), 2 records, header 129, record 1+11+6+1 = 19,
        // language driver 0xC9 (windows-1251)
        "\x03\x7C\x05\x11\x02\0\0\0\x81\0\x13\0"s + std::string(17, '\0') + "\xC9\0\0"s;
    const std::string descriptors = "ID\0\0\0\0\0\0\0\0\0N\0\0\0\0\x0B\0"s + std::string(14, '\0') +
                                    "NAME\0\0\0\0\0\0\0C\x0B\0\0\0\x06\0"s + std::string(14, '\0') +
                                    "OK\0\0\0\0\0\0\0\0\0L\x11\0\0\0\x01\0"s + std::string(14, '\0');
    const std::string records = " " "          7" "ab    " "T"
                                " " "        -12" "      " " ";
    EXPECT_EQ(bytesOf(table()), header + descriptors + "\x0D" + records + "\x1A");
    EXPECT_FALSE(fs::exists(memo()));
    EXPECT_TRUE(exp.MemoFile().empty());
    // The regional decimal separator is back.
    EXPECT_EQ(os::regionalSettings().decimalSeparator, ',');
}

// Every type the export knows, with nulls, read back: dbfread takes the code
// page from the file and gives every value back as the table holds it.
TEST_F(Dbf, EveryTypeReadsBackWithDbfread) {
    ds.FieldDefs().Add("ID", dataset::ftInteger);
    ds.FieldDefs().Add("BIG", dataset::ftLargeint);
    ds.FieldDefs().Add("PRICE", dataset::ftFloat);
    ds.FieldDefs().Add("TOTAL", dataset::ftCurrency);
    ds.FieldDefs().Add("OK", dataset::ftBoolean);
    ds.FieldDefs().Add(ansi("Наименование прибора"), dataset::ftString, 40);
    ds.FieldDefs().Add("MADE", dataset::ftDate);
    ds.FieldDefs().Add("AT", dataset::ftTime);
    ds.FieldDefs().Add("STAMP", dataset::ftDateTime);
    ds.AddRow({TFieldValue(1), TFieldValue(std::int64_t{1234567890123}), TFieldValue(1234.5678),
               TFieldValue(-0.01), TFieldValue(true), TFieldValue(ansi("Манометр «МП-100» №5")), day(2024, 5, 17),
               day(1899, 12, 30, 0.5), day(1999, 12, 31, 0.75)});
    ds.AddRow({TFieldValue(-32768), TFieldValue(std::int64_t{-9007199254740991}), TFieldValue(-0.125),
               TFieldValue(1234567.89), TFieldValue(false), TFieldValue("null"), day(1900, 1, 1),
               TFieldValue::Null(), day(2000, 2, 29)});
    ds.AddRow({});  // every field null
    Run();
    const std::string text = Read();
    SKIP_WITHOUT_DBFREAD(text);
    EXPECT_EQ(text,
              "encoding cp1251\n"
              "field ID N 11 0\n"
              "field BIG N 20 0\n"
              "field PRICE N 15 4\n"
              "field TOTAL N 15 4\n"
              "field OK L 1 0\n"
              "field НАИМЕНОВАН C 40 0\n"
              "field MADE D 8 0\n"
              "field AT D 8 0\n"
              "field STAMP D 8 0\n"
              "record 1 | 1234567890123 | 1234.5678 | -0.01 | True | \"Манометр «МП-100» №5\" | 2024-05-17 | "
              "1899-12-30 | 1999-12-31\n"
              // A real text "null" stays; only null fields are empty.
              "record -32768 | -9007199254740991 | -0.125 | 1234567.89 | False | \"null\" | 1900-01-01 | None | "
              "2000-02-29\n"
              "record None | None | None | None | None | \"\" | None | None | None\n");
}

TEST_F(Dbf, PrecisionAndNullValueSettings) {
    ds.FieldDefs().Add("F", dataset::ftFloat);
    ds.FieldDefs().Add("G", dataset::ftFloat);
    ds.AddRow({TFieldValue(3.14159), TFieldValue(2.5)});
    ds.AddRow({TFieldValue::Null(), TFieldValue(-7.0)});
    exp.ColumnsPrecision.Lines = {"F=6,1"};
    exp.DefaultFloatSize = 10;
    exp.DefaultFloatDecimal = 2;
    exp.SetNullValue("-");
    EXPECT_EQ(exp.Formats.NullString(), "-");
    Run();
    const std::string bytes = bytesOf(table());
    EXPECT_EQ(bytes.substr(32 + 16, 2), "\x06\x01");
    EXPECT_EQ(bytes.substr(64 + 16, 2), "\x0A\x02");
    // ' ', F in 6.1, G in 10.2; a null is blank whatever NullValue is.
    EXPECT_EQ(bytes.substr(97), " " "   3.1" "      2.50"
                                " " "      " "     -7.00"
                                "\x1A");
}

// A memo over one block, an empty memo and a memo of exactly 1000 bytes:
// the blocks as laid out, the next free block in the header, the version
// byte, and dbfread reading the memo texts.
TEST_F(Dbf, MemosGoToTheMemoFile) {
    ds.FieldDefs().Add("N", dataset::ftInteger);
    ds.FieldDefs().Add("BODY", dataset::ftMemo);
    std::string big = ansi("Датчик давления\r\nМетран-150 ");
    while (big.size() < 1000) big += 'x';
    const std::string small = ansi("Короткая памятка");
    ds.AddRow({TFieldValue(1), TFieldValue(big)});
    ds.AddRow({TFieldValue(2), TFieldValue(std::string())});
    ds.AddRow({TFieldValue(3), TFieldValue::Null()});
    ds.AddRow({TFieldValue(4), TFieldValue(small)});
    exp.ExportedFields = {"N", "BODY"};
    Run();
    ASSERT_EQ(exp.MemoFile(), memo());
    const std::string table = bytesOf(this->table());
    EXPECT_EQ(table[0], '\x83');
    EXPECT_EQ(table.substr(64 + 11, 6), "M\x0B\0\0\0\x0A"s);
    const std::string records = table.substr(97, 4 * 22);
    // ' ', N in 11, the memo's first block in 10 (blank for none).
    EXPECT_EQ(records, " " "          1" "         1"
                       " " "          2" "          "
                       " " "          3" "          "
                       " " "          4" "         3");
    const std::string dbt = bytesOf(memo());
    ASSERT_EQ(dbt.size(), 4u * 512);
    EXPECT_EQ(dbt.substr(0, 4), "\x04\0\0\0"s);
    EXPECT_EQ(dbt.substr(512, 1002), big + "\x1A\x1A");
    EXPECT_EQ(dbt.substr(3 * 512, small.size() + 3), small + "\x1A\x1A\0"s);

    const std::string text = Read();
    SKIP_WITHOUT_DBFREAD(text);
    std::string bigUtf8 = os::ansiToUtf8(big);
    EXPECT_EQ(text, "encoding cp1251\nfield N N 11 0\nfield BODY M 10 0\n"
                    "record 1 | \"Датчик давления\\r\\nМетран-150 " + bigUtf8.substr(bigUtf8.find('x')) + "\"\n"
                    "record 2 | None\nrecord 3 | None\nrecord 4 | \"Короткая памятка\"\n");
}

// A memo longer than 64 KB is written whole, not dropped.
TEST_F(Dbf, LongMemosAreWrittenWhole) {
    ds.FieldDefs().Add("BODY", dataset::ftMemo);
    const std::string huge(70000, 'z');
    ds.AddRow({TFieldValue(huge)});
    exp.ExportedFields = {"BODY"};
    Run();
    const std::string dbt = bytesOf(memo());
    EXPECT_EQ(dbt.substr(512, huge.size() + 2), huge + "\x1A\x1A");
    const std::string text = Read();
    SKIP_WITHOUT_DBFREAD(text);
    EXPECT_NE(text.find("record \"" + huge + "\"\n"), std::string::npos);
}

TEST_F(Dbf, NoMemoColumnsNoMemoFile) {
    ds.FieldDefs().Add("N", dataset::ftInteger);
    ds.FieldDefs().Add("BODY", dataset::ftMemo);
    ds.AddRow({TFieldValue(1), TFieldValue("text")});
    Run();  // memos are left out unless named
    EXPECT_EQ(bytesOf(table())[0], '\x03');
    EXPECT_FALSE(fs::exists(memo()));
}

// A cancelled run and a failed one leave neither file under the names; the
// files of an earlier export there stay as they were.
TEST_F(Dbf, CancelledOrFailedRunLeavesNoFiles) {
    ds.FieldDefs().Add("N", dataset::ftInteger);
    ds.FieldDefs().Add("D", dataset::ftDate);
    ds.FieldDefs().Add("BODY", dataset::ftMemo);
    for (int i = 1; i <= 5; ++i) ds.AddRow({TFieldValue(i), day(2024, 1, i), TFieldValue("memo")});
    exp.ExportedFields = {"N", "D", "BODY"};

    exp.OnExportedRecord = [&](int n) {
        if (n == 2) exp.Abort();
    };
    Run();
    EXPECT_TRUE(exp.Aborted());
    EXPECT_FALSE(fs::exists(table()));
    EXPECT_FALSE(fs::exists(memo()));

    exp.OnExportedRecord = nullptr;
    ds.Close();
    Run();
    const std::string before = bytesOf(table()), memoBefore = bytesOf(memo());
    ds.Close();
    exp.OnGetExportText = [](int column, std::string& text) {
        if (column == 1 && text == "03.01.2024") text = "not a date";
    };
    EXPECT_THROW(Run(), EQExportError);
    EXPECT_EQ(bytesOf(table()), before);
    EXPECT_EQ(bytesOf(memo()), memoBefore);
    EXPECT_EQ(os::regionalSettings().decimalSeparator, ',');
    // Nothing is left beside them either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// The reference tables of other programs, read by the same call: a
// windows-1251 table without a code page mark is refused until dbfread is
// told the code page, where ours is read as written.
TEST(DbfReferenceFiles, ReadTheWayOursAre) {
    const char* root = std::getenv("KVARNIS_TESTDATA");
    if (!root) GTEST_SKIP() << "KVARNIS_TESTDATA is not set";
    const fs::path dbf = fs::path(root) / "dbf";
    const Reading unmarked = readWithDbfread(dbf / "INNAKLKVT20180904.dbf");
    if (unmarked.status == 77) GTEST_SKIP() << "python3-dbfread is not installed";
    EXPECT_EQ(unmarked.status, 2);
    EXPECT_NE(unmarked.text.find("UnicodeDecodeError"), std::string::npos) << unmarked.text;

    const Reading told = readWithDbfread(dbf / "INNAKLKVT20180904.dbf", "cp1251");
    ASSERT_EQ(told.status, 0) << told.text;
    EXPECT_NE(told.text.find("field REASON M 10 0\n"), std::string::npos);
    EXPECT_NE(told.text.find("record 2018-07-02 | \"626\" | 2017-08-10 | \"36264680\" | \"033571623012\" | \"\" | 0 | "
                             "\"Г.В.Гирич\" | 22.02 |"),
              std::string::npos);

    // A dBASE III memo table: memos in blocks ending 0x1A 0x1A, as ours.
    const Reading memos = readWithDbfread(dbf / "dbase_83.dbf", "latin-1");
    ASSERT_EQ(memos.status, 0) << memos.text;
    EXPECT_NE(memos.text.find("\"Our Original assortment...a little taste of heaven for everyone.  Let us\\r\\n"),
              std::string::npos);
    const std::string header = bytesOf(dbf / "dbase_83.dbf").substr(0, 4);
    EXPECT_EQ(header, "\x83\x67\x0C\x12"s);  // 0x83, 18.12.2003 as 103 12 18: years since 1900
}

}  // namespace
}  // namespace kvarnis::qexport
