// Workbooks read back: by our own spreadsheet reader, and by other programs'
// readers (xlrd, LibreOffice) through check_with_readers.py when installed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "export/xls/xls_test_support.h"
#include "import/xls/xls_workbook.h"
#include "platform/os/code_page.h"
#include "platform/os/regional_settings.h"

namespace kvarnis::exportxls {
namespace {

using namespace testing;

std::string ansi(const char* utf8) { return os::utf8ToAnsi(utf8); }

class XlsWorkbook : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = os::regionalSettings();
        os::RegionalSettings s = os::regionalSettingsFor("ru_RU");
        s.decimalSeparator = ',';
        s.dateSeparator = '.';
        s.timeSeparator = ':';
        s.shortDateFormat = "dd/mm/yyyy";
        s.shortTimeFormat = "hh:nn";
        os::setRegionalSettings(s);
    }
    void TearDown() override { os::setRegionalSettings(saved_); }

    std::string path(const std::string& name) { return tempFolder() + "/" + name; }

    os::RegionalSettings saved_;
};

TEST_F(XlsWorkbook, TwoTextFieldsThreeRecords) {
    XlsSheetSettings s;
    s.columns = {column("Name", XlsColumnKind::String), column("City", XlsColumnKind::String)};
    const std::string file = path("two_fields.xls");
    const auto stream = writeSheet(s, {{"Ann", ansi("Омск")}, {"Bob", ansi("Омск")}, {"Ann", "Tara"}}, file);

    import::TxlsFile book(file);
    book.open();
    ASSERT_EQ(book.sheetCount(), 1u);
    const auto& sheet = book.sheet(0);
    EXPECT_EQ(sheet.name(), "Sheet 1");
    const std::vector<std::vector<std::string>> want = {
        {"Name", "City"}, {"Ann", "Омск"}, {"Bob", "Омск"}, {"Ann", "Tara"}};
    ASSERT_EQ(sheet.rowCount(), 4);
    ASSERT_EQ(sheet.colCount(), 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) {
            const auto cell = sheet.cell(r, c);
            ASSERT_TRUE(cell) << r << "," << c;
            EXPECT_EQ(cell->kind(), import::CellKind::String);
            EXPECT_EQ(cell->asString(), want[r][c]);
        }
    // Each distinct text once: Name, City, Ann, Омск, Bob, Tara; eight uses.
    EXPECT_EQ(book.workbook().globals().sstCount(), 6u);
    const auto records = recordsOf(stream);
    EXPECT_EQ(u32At(recordsWithId(records, 0x00FC)[0]->body, 0), 8u);
    const auto& dims = recordsWithId(records, 0x0200)[0]->body;
    EXPECT_EQ(u32At(dims, 0), 0u);
    EXPECT_EQ(u32At(dims, 4), 4u);
    EXPECT_EQ(u16At(dims, 8), 0u);
    EXPECT_EQ(u16At(dims, 10), 2u);
}

// One data cell per case, at row 1 of column 0: its record and what our
// reader reads from it.
TEST_F(XlsWorkbook, DataTextsBecomeTypedCells) {
    enum Expect { Blank, Label, Number, Boolean };
    struct Case {
        XlsColumnKind kind;
        std::string format, text;
        Expect expect;
        double number;        // NUMBER value, BOOLERR 0/1
        std::string label;    // LABELSST text (UTF-8)
        std::string nullString = "", booleanTrue = "true";
    };
    const std::vector<Case> cases = {
        {XlsColumnKind::Date, "dd.mm.yyyy", "01.01.1900", Number, 1, ""},
        {XlsColumnKind::Date, "dd.mm.yyyy", "28.02.1900", Number, 59, ""},
        {XlsColumnKind::Date, "dd.mm.yyyy", "01.03.1900", Number, 61, ""},
        {XlsColumnKind::DateTime, "dd.mm.yyyy hh:nn", "02.01.1900 12:00", Number, 2.5, ""},
        {XlsColumnKind::Date, "dd.mm.yyyy", "31.12.1899", Label, 0, "31.12.1899"},
        {XlsColumnKind::Time, "hh:nn", "12:30", Label, 0, "12:30"},
        {XlsColumnKind::Date, "dd.mm.yyyy", "someday", Label, 0, "someday"},
        {XlsColumnKind::Boolean, "", "true", Boolean, 1, ""},
        {XlsColumnKind::Boolean, "", "FALSE", Boolean, 0, ""},
        {XlsColumnKind::Boolean, "", ansi("Да"), Label, 0, "Да", "", ansi("Да")},
        {XlsColumnKind::String, "", "", Blank, 0, ""},
        {XlsColumnKind::Integer, "#,###,##0", "", Blank, 0, ""},
        {XlsColumnKind::Integer, "#,###,##0", ansi("нет"), Label, 0, "нет", ansi("нет")},
        {XlsColumnKind::Integer, "#,###,##0", "12a", Label, 0, "12a"},
        {XlsColumnKind::Integer, "#,###,##0", "-42", Number, -42, ""},
        {XlsColumnKind::Float, "#,###,##0.00", "1234,5", Number, 1234.5, ""},
        {XlsColumnKind::Currency, "0.00", "0.25", Number, 0.25, ""},
        {XlsColumnKind::String, "", ansi("Привет, мир"), Label, 0, "Привет, мир"},
        {XlsColumnKind::Unknown, "", "12", Label, 0, "12"},
    };
    const std::string file = path("typed.xls");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XlsSheetSettings s;
        s.columns = {column("V", c.kind, c.format)};
        s.nullString = c.nullString;
        s.booleanTrue = c.booleanTrue;
        const auto records = recordsOf(writeSheet(s, {{c.text}}, file));
        const Record* cell = nullptr;
        for (const auto& r : records)
            if ((r.id == 0x0201 || r.id == 0x00FD || r.id == 0x0203 || r.id == 0x0205) && u16At(r.body, 0) == 1)
                cell = &r;
        ASSERT_NE(cell, nullptr);
        const unsigned ids[] = {0x0201, 0x00FD, 0x0203, 0x0205};
        EXPECT_EQ(cell->id, ids[c.expect]);

        import::TxlsFile book(file);
        book.open();
        const auto read = book.sheet(0).cell(1, 0);
        switch (c.expect) {
            case Blank: break;
            case Label: ASSERT_TRUE(read); EXPECT_EQ(read->asString(), c.label); break;
            case Boolean: ASSERT_TRUE(read); EXPECT_EQ(read->asBoolean(), c.number == 1); break;
            case Number: {
                double value;
                std::memcpy(&value, cell->body.data() + 6, 8);
                EXPECT_EQ(value, c.number);
                ASSERT_TRUE(read);
                // Date columns carry their date format, so the reader sees dates.
                const bool date = c.kind == XlsColumnKind::Date || c.kind == XlsColumnKind::DateTime;
                EXPECT_EQ(read->kind(), date ? import::CellKind::DateTime : import::CellKind::Number);
                break;
            }
        }
    }
}

// Long texts go across CONTINUE records and come back whole, together with
// the short strings around them.
TEST_F(XlsWorkbook, LongStringsReadBackWhole) {
    std::string cyrillic, latin;
    for (int i = 0; i < 5000; ++i) cyrillic += static_cast<char>(0xC0 + i % 64);   // А..я in windows-1251
    for (int i = 0; i < 12000; ++i) latin += static_cast<char>('a' + i % 26);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 700; ++i) rows.push_back({"s" + std::to_string(i)});
    rows.insert(rows.begin() + 300, {cyrillic});
    rows.push_back({latin});
    rows.push_back({"tail"});
    XlsSheetSettings s;
    s.columns = {column("T", XlsColumnKind::String)};
    const std::string file = path("long.xls");
    const auto records = recordsOf(writeSheet(s, rows, file));
    EXPECT_GE(recordsWithId(records, 0x003C).size(), 3u);

    import::TxlsFile book(file);
    book.open();
    const auto& sheet = book.sheet(0);
    ASSERT_EQ(sheet.rowCount(), static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        ASSERT_EQ(sheet.cell(static_cast<int>(r) + 1, 0)->asString(), os::ansiToUtf8(rows[r][0])) << r;
}

// A sheet with numbers, dates, booleans, Cyrillic texts, an aggregate, extra
// cells, a merged range and a hyperlink, as other programs see it.
std::string writeShowcase(const std::string& file) {
    XlsSheetSettings s;
    s.title = os::utf8ToAnsi("Приборы");
    s.header = {ansi("Отчёт")};
    s.columns = {column("Name", XlsColumnKind::String), column("Count", XlsColumnKind::Integer, "0"),
                 column("Since", XlsColumnKind::Date, "dd.mm.yyyy"), column("Ok", XlsColumnKind::Boolean),
                 column("Price", XlsColumnKind::Float, "0.00")};
    s.columns[0].caption = ansi("Название");
    TxlsFieldFormat sum;
    sum.fieldName = "Count";
    sum.aggregate = TxlsAggregate::aggSum;
    s.fieldFormats = {sum};
    TxlsCell extra;
    extra.row = 8;
    extra.col = 1;
    extra.cellType = TxlsCellType::ctNumeric;
    extra.number = 3.5;
    s.cells = {extra};
    s.mergedCells = {{1, 1, 1, 3}};
    TxlsHyperlink link;
    link.row = 8;
    link.col = 3;
    link.title = "Site";
    link.target = "http://example.com/";
    s.hyperlinks = {link};
    writeSheet(s,
               {{ansi("Манометр"), "12", "15.03.2021", "true", "10,5"},
                {ansi("Термометр"), "30", "01.03.1900", "false", "0,25"}},
               file);
    return file;
}

TEST_F(XlsWorkbook, XlrdReadsValuesFormatsAndMergedCells) {
    const std::string file = writeShowcase(path("showcase_xlrd.xls"));
    int status = 0;
    const std::string out = runReader("xlrd", file, status);
    if (status == 77) GTEST_SKIP() << "xlrd is not installed";
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // ctype: 1 text, 2 number, 3 date, 4 boolean, 6 blank
    const std::vector<std::string> want = {
        "sheet\tПриборы",
        "cell\t0\t0\t1\tОтчёт\tGeneral",
        "cell\t1\t0\t1\tНазвание\tGeneral",
        "cell\t1\t1\t1\tCount\tGeneral",
        "cell\t1\t2\t1\tSince\tGeneral",
        "cell\t1\t3\t1\tOk\tGeneral",
        "cell\t1\t4\t1\tPrice\tGeneral",
        "cell\t2\t0\t1\tМанометр\tGeneral",
        "cell\t2\t1\t2\t12\t0",
        "cell\t2\t2\t3\t44270\tdd.mm.yyyy",
        "cell\t2\t3\t4\t1\tGeneral",
        "cell\t2\t4\t2\t10.5\t0.00",
        "cell\t3\t0\t1\tТермометр\tGeneral",
        "cell\t3\t1\t2\t30\t0",
        "cell\t3\t2\t3\t61\tdd.mm.yyyy",
        "cell\t3\t3\t4\t0\tGeneral",
        "cell\t3\t4\t2\t0.25\t0.00",
        "cell\t4\t1\t2\t0\t0",   // the SUM formula, its cached result
        "cell\t7\t0\t2\t3.5\tGeneral",
        "cell\t7\t2\t1\tSite\tGeneral",
        "merged\t0\t0\t0\t2",
        "link\t7\t2\tSite\thttp://example.com/",
    };
    EXPECT_EQ(got, want) << out;
}

TEST_F(XlsWorkbook, LibreOfficeReadsTheValues) {
    const std::string file = writeShowcase(path("showcase_lo.xls"));
    int status = 0;
    const std::string out = runReader("csv", file, status);
    if (status == 77) GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_EQ(status, 0) << out;
    // The SUM is calculated on load; dates show in their format, booleans in
    // the general format as 1 and 0. (LibreOffice has no 29 February 1900, so
    // the showcase keeps to dates after it.)
    EXPECT_EQ(out,
              "Отчёт,,,,\n"
              "Название,Count,Since,Ok,Price\n"
              "Манометр,12,15.03.2021,1,10.50\n"
              "Термометр,30,01.03.1900,0,0.25\n"
              ",42,,,\n"
              ",,,,\n"
              ",,,,\n"
              "3.5,,Site,,\n");
}

}  // namespace
}  // namespace kvarnis::exportxls
