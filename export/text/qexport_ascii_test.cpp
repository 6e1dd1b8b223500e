// Aligned text and CSV as whole files: the column fitting and spacing of
// TXT, automatic widths, and the quoting, separators, empty values and
// footer of CSV.

#include "export/text/qexport_ascii.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "export/engine/export_test_support.h"

namespace kvarnis::qexport {
namespace {

using namespace testing;
using dataset::TFieldValue;
namespace fs = std::filesystem;

// Each test fills ds and sets exp, then calls Run, which exports to one file and hands back its
// bytes for an exact comparison.
class Ascii : public ::testing::Test {
  protected:
    void SetUp() override {
        // The expected numbers rest on this: 12345 comes out as "12 345" and 1234.5 as "1 234,50".
        UseRussianSettings();
        fs::create_directories(dir);
        exp.FileName = (dir / "out.txt").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Run() {
        // Fields and rows must be in place before Run is called, since it opens the data set and
        // exports at once.
        ds.Open();
        exp.DataSet = &ds;
        exp.Execute();
        // Binary mode keeps each CR LF as written, so the tests compare the line ends too.
        std::ifstream in(exp.FileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The process number in the name keeps test programs running at the same time out of each
    // other's directory.
    fs::path dir = fs::temp_directory_path() / ("kvarnis-export-ascii-" + std::to_string(::getpid()));
    dataset::TMemoryDataSet ds;
    TQExport3ASCII exp;
};

// The number is formatted first and cut afterwards: 12345 becomes "12 345", and its first three
// characters "12 " include the group separator, hence two blanks before the line end.
TEST_F(Ascii, TxtFitsEveryColumnToItsWidth) {
    ds.FieldDefs().Add("A", dataset::ftString, 10);
    ds.FieldDefs().Add("N", dataset::ftInteger, 0);
    ds.AddRow({TFieldValue("ab"), TFieldValue(7)});
    ds.AddRow({TFieldValue("toolongtext"), TFieldValue(12345)});
    exp.AutoCalcColWidth = false;
    exp.ColumnsWidth.Lines = {"A=5", "N=3"};
    exp.Header = {"Head line"};
    exp.Footer = {"Foot"};
    // Caption row, then "ab" left in 5, 7 right in 3, each + 1 blank; longer texts cut.
    EXPECT_EQ(Run(), "Head line\r\n"
                     "A       N \r\n"
                     "ab      7 \r\n"
                     "toolo 12  \r\n"
                     "Foot\r\n");
}

// AutoCalcColWidth keeps its default here, and the widths of 1 give way to the widest text: 8 for
// "Манометр", 5 for "false", 8 for "1 234,50", each followed by 2 blanks. Booleans are centred
// with the odd blank on the right, so "OK" in 5 has one blank before it and two after.
TEST_F(Ascii, TxtAutomaticWidthsFitTheWidestText) {
    ds.FieldDefs().Add("NAME", dataset::ftString, 30);
    ds.FieldDefs().Add("OK", dataset::ftBoolean, 0);
    ds.FieldDefs().Add("PRICE", dataset::ftFloat, 0);
    ds.AddRow({TFieldValue(ansi("Манометр")), TFieldValue(true), TFieldValue(1234.5)});
    ds.AddRow({TFieldValue("Gauge"), TFieldValue(false), TFieldValue(2.0)});
    exp.ColumnsWidth.Lines = {"NAME=1", "OK=1", "PRICE=1"};
    exp.TXTSpacing = 2;
    EXPECT_EQ(Run(), ansi("NAME       OK       PRICE  \r\n"
                          "Манометр  true   1 234,50  \r\n"
                          "Gauge     false      2,00  \r\n"));
}

// With default quoting, captions, numbers and nulls are quoted as well, a null giving an empty
// pair of quotes. A line break inside a value stays as it is. Header and footer lines are not
// quoted, and the footer line ends with one separator.
TEST_F(Ascii, CsvQuotesEveryTextAndDoublesTheQuote) {
    ds.FieldDefs().Add("S", dataset::ftString, 20);
    ds.FieldDefs().Add("N", dataset::ftInteger, 0);
    ds.FieldDefs().Add("Q", dataset::ftString, 20);
    ds.AddRow({TFieldValue("abc"), TFieldValue(12), TFieldValue("a\"b")});
    ds.AddRow({TFieldValue("two\r\nlines"), TFieldValue::Null(), TFieldValue("x;y")});
    exp.ExportType = etCSV;
    exp.CSVComma = ';';
    exp.Header = {"Header"};
    exp.Footer = {"total"};
    EXPECT_EQ(Run(), "Header\r\n"
                     "\"S\";\"N\";\"Q\"\r\n"
                     "\"abc\";\"12\";\"a\"\"b\"\r\n"
                     "\"two\r\nlines\";\"\";\"x;y\"\r\n"
                     "total;\r\n");
}

TEST_F(Ascii, CsvSeparatorAndQuoteSettings) {
    ds.FieldDefs().Add("S", dataset::ftString, 20);
    ds.FieldDefs().Add("N", dataset::ftFloat, 0);
    ds.AddRow({TFieldValue("it's"), TFieldValue(1234.5)});
    struct Case {
        char comma, quote;
        bool quoteStrings;
        std::string expected;
    };
    // Quotes disappear either through the switch or through a zero quote character, even with the
    // switch on. Only the quote character in use is doubled: "it's" changes in the second case
    // alone.
    const Case cases[] = {
        {';', '"', false, "S;N\r\nit's;1 234,50\r\n"},
        {',', '\'', true, "'S','N'\r\n'it''s','1 234,50'\r\n"},
        {'\t', '\0', true, "S\tN\r\nit's\t1 234,50\r\n"},
    };
    for (const Case& c : cases) {
        exp.ExportType = etCSV;
        exp.CSVComma = c.comma;
        exp.CSVQuote = c.quote;
        exp.CSVQuoteStrings = c.quoteStrings;
        EXPECT_EQ(Run(), c.expected) << int(c.comma) << " " << int(c.quote);
        // The next pass opens the data set again through Run, with the same exporter and file
        // name.
        ds.Close();
    }
}

}  // namespace
}  // namespace kvarnis::qexport
