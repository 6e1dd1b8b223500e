// The export formats: defaults from the regional settings, the restore of a
// default when a setting is emptied, the currency pattern by the symbol's
// place, and the formatting of a value by its column's type class.

#include "export/engine/export_formats.h"

#include <gtest/gtest.h>

#include "export/engine/export_test_support.h"
#include "export/engine/value_format.h"

namespace kvarnis::qexport {
namespace {

using namespace testing;

class ExportFormats : public ::testing::Test {
  protected:
    // The regional settings are shared by the whole process and one test below overwrites them, so
    // they are installed afresh before each test and the order of the tests does not matter.
    void SetUp() override { UseRussianSettings(); }
};

TEST_F(ExportFormats, DefaultsComeFromTheRegionalSettings) {
    const TQExportFormats f;
    EXPECT_EQ(f.IntegerFormat(), "#,###,##0");
    EXPECT_EQ(f.FloatFormat(), "#,###,##0.00");
    EXPECT_EQ(f.DateFormat(), "dd.mm.yyyy");
    EXPECT_EQ(f.TimeFormat(), "hh:nn");
    // Expected to be the date and time patterns above with one blank between them.
    EXPECT_EQ(f.DateTimeFormat(), "dd.mm.yyyy hh:nn");
    // The symbol's dot must not be taken for a decimal point.
    EXPECT_EQ(f.CurrencyFormat(), "#,###,##0.00 \"\xF0.\"");
    EXPECT_EQ(f.BooleanTrue(), "true");
    EXPECT_EQ(f.BooleanFalse(), "false");
    EXPECT_EQ(f.NullString(), "");
}

TEST_F(ExportFormats, EmptyTextRestoresTheDefaultExceptForFloats) {
    TQExportFormats f;
    struct Case {
        // Pointers to the setter and getter let one loop put every pair through the same steps.
        void (TQExportFormats::*set)(std::string);
        const std::string& (TQExportFormats::*get)() const;
        std::string expected;
    };
    const Case cases[] = {
        {&TQExportFormats::SetIntegerFormat, &TQExportFormats::IntegerFormat, "#,###,##0"},
        {&TQExportFormats::SetDateFormat, &TQExportFormats::DateFormat, "dd.mm.yyyy"},
        {&TQExportFormats::SetTimeFormat, &TQExportFormats::TimeFormat, "hh:nn"},
        {&TQExportFormats::SetDateTimeFormat, &TQExportFormats::DateTimeFormat, "dd.mm.yyyy hh:nn"},
        {&TQExportFormats::SetCurrencyFormat, &TQExportFormats::CurrencyFormat, "#,###,##0.00 \"\xF0.\""},
        {&TQExportFormats::SetBooleanTrue, &TQExportFormats::BooleanTrue, "true"},
        {&TQExportFormats::SetBooleanFalse, &TQExportFormats::BooleanFalse, "false"},
        {&TQExportFormats::SetFloatFormat, &TQExportFormats::FloatFormat, ""},
    };
    for (const Case& c : cases) {
        (f.*c.set)("X");
        // A non-default value is stored first. Without this step a setter that did nothing would
        // still pass the check after the empty text, since the object starts out with its
        // defaults.
        EXPECT_EQ((f.*c.get)(), "X");
        (f.*c.set)("");
        EXPECT_EQ((f.*c.get)(), c.expected);
    }
    // The null string is outside the table because it is trimmed rather than given a fallback;
    // blanks and tabs at both ends must go.
    f.SetNullString("  n/a \t");
    EXPECT_EQ(f.NullString(), "n/a");
}

TEST_F(ExportFormats, CurrencySymbolGoesWhereTheSettingsPlaceIt) {
    // Works on a copy of the current settings, so only the symbol and its place differ from the
    // Russian ones.
    os::RegionalSettings rs = os::regionalSettings();
    struct Case {
        const char* symbol;
        int place;
        const char* expected;
    };
    // The dollar rows cover the four places with a symbol that needs no quoting. The last row uses
    // place 3 and expects the blank before the symbol to vanish along with it.
    const Case cases[] = {
        {"$", 0, "$#,###,##0.00"},
        {"$", 1, "#,###,##0.00$"},
        {"$", 2, "$ #,###,##0.00"},
        {"$", 3, "#,###,##0.00 $"},
        {"\xE2\x82\xBD", 3, "#,###,##0.00"},  // ₽ has no character in windows-1251
    };
    for (const Case& c : cases) {
        rs.currencyString = c.symbol;
        rs.currencyFormat = c.place;
        os::setRegionalSettings(rs);
        // A new object is needed for each case, because the currency pattern is computed at
        // construction and does not follow setRegionalSettings.
        EXPECT_EQ(TQExportFormats().CurrencyFormat(), c.expected) << c.symbol << " " << c.place;
    }
}

TEST_F(ExportFormats, ValuesAreFormattedByTypeClass) {
    struct Case {
        TQExportColType type;
        std::string text, format, expected;
    };
    // The rows pair ordinary values with edge cases. Floats are read with a comma or a dot, and
    // -0,125 rounds away from zero to -0,13. Unreadable input differs by class: 12a as a float and
    // 31.02.2024 as a date give empty text, while abc as an integer gives 0. The bigint row lies
    // outside the 32-bit range, and the string row must come through untouched although it has a
    // number pattern.
    const Case cases[] = {
        {ectFloat, "1234,5", "#,###,##0.00", "1 234,50"},
        {ectFloat, "1234.5", "0.0", "1234,5"},
        {ectFloat, "-0,125", "0.00", "-0,13"},
        {ectFloat, "12a", "0.00", ""},
        {ectFloat, "1234,5", "", "1234,5"},
        {ectCurrency, "1234,5", "#,###,##0.00 \"\xF0.\"", "1 234,50 \xF0."},
        {ectInteger, "1234567", "#,###,##0", "1 234 567"},
        {ectInteger, "abc", "#,###,##0", "0"},
        {ectBigint, "-9000000000", "#,###,##0", "-9 000 000 000"},
        {ectDate, "05.03.2024", "dd.mm.yyyy", "05.03.2024"},
        {ectDate, "05.03.2024", "d mmmm yyyy", ansi("5 марта 2024")},
        {ectDate, "31.02.2024", "dd.mm.yyyy", ""},
        {ectTime, "12:30:15", "hh:nn", "12:30"},
        {ectDateTime, "05.03.2024 12:30:00", "yyyy-mm-dd hh:nn", "2024-03-05 12:30"},
        {ectString, "a{b}", "0.00", "a{b}"},
        {ectBoolean, "true", "", "true"},
    };
    // Type, text and pattern are printed on failure, since the rows share one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(formatExportValue(c.type, c.text, c.format), c.expected)
            << columnTypeName(c.type) << " " << c.text << " " << c.format;
}

}  // namespace
}  // namespace kvarnis::qexport
