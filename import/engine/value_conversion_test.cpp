#include "import/engine/value_conversion.h"

#include <gtest/gtest.h>

#include "platform/os/code_page.h"

namespace kvarnis::import {
namespace {

using dataset::TFieldValue;

// Russian conventions with a plain space as the thousand separator.
TQImportFormats russianFormats() {
    TQImportFormats f;
    f.DecimalSeparator = ',';
    f.ThousandSeparator = ' ';
    f.DateSeparator = '.';
    f.TimeSeparator = ':';
    f.ShortDateFormat = "dd.mm.yyyy";
    f.LongDateFormat = "d mmmm yyyy";
    f.ShortTimeFormat = "hh:nn";
    f.LongTimeFormat = "hh:nn:ss";
    f.CurrencyString = os::utf8ToAnsi("р.");
    return f;
}

std::string show(const TFieldValue& v) { return dataset::DebugString(v); }

TEST(ValueConversion, TextsByFieldType) {
    const TQImportFormats f = russianFormats();
    const os::RegionalSettings s = f.Settings();
    const double jan2008 = *encodeDateTime(2008, 1, 1);
    struct Case {
        dataset::TFieldType type;
        const char* text;
        TFieldValue expected;
    };
    const Case cases[] = {
        {dataset::ftInteger, "1 234,56", TFieldValue(std::int64_t{1234})},
        {dataset::ftInteger, "-7,9", TFieldValue(std::int64_t{-7})},
        {dataset::ftInteger, "12.5", TFieldValue(std::int64_t{12})},
        {dataset::ftLargeint, "1 000 000 р.", TFieldValue(std::int64_t{1000000})},
        {dataset::ftInteger, "", TFieldValue()},
        {dataset::ftInteger, "True", TFieldValue(std::int64_t{1})},
        {dataset::ftSmallint, "false", TFieldValue(std::int64_t{0})},
        {dataset::ftFloat, "1 234,56", TFieldValue(1234.56)},
        {dataset::ftFloat, "1.5", TFieldValue(1.5)},
        {dataset::ftFloat, "1,5E3", TFieldValue(1500.0)},
        {dataset::ftFloat, "NULL", TFieldValue()},
        {dataset::ftFloat, "  ", TFieldValue()},
        {dataset::ftCurrency, "12 345,678 91 р.", TFieldValue(12345.6789)},
        {dataset::ftBoolean, "True", TFieldValue(true)},
        {dataset::ftBoolean, "true", TFieldValue(true)},
        {dataset::ftBoolean, "yes", TFieldValue(false)},
        {dataset::ftString, "null", TFieldValue()},
        {dataset::ftDate, "NULL", TFieldValue()},
        {dataset::ftString, " as is ", TFieldValue(" as is ")},
        {dataset::ftDate, "01.01.2008", TFieldValue(dataset::TDateTime{jan2008})},
        {dataset::ftDate, "39448", TFieldValue(dataset::TDateTime{jan2008})},
        {dataset::ftDateTime, "01.01.2008 12:00", TFieldValue(dataset::TDateTime{jan2008 + 0.5})},
        {dataset::ftTime, "06:00:00", TFieldValue(dataset::TDateTime{0.25})},
        {dataset::ftDate, "", TFieldValue()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(convertText(c.type, os::utf8ToAnsi(c.text), f, s)), show(c.expected)) << int{c.type} << " " << c.text;
}

TEST(ValueConversion, FailuresAreReported) {
    const TQImportFormats f = russianFormats();
    const os::RegionalSettings s = f.Settings();
    std::string failure;
    EXPECT_TRUE(convertText(dataset::ftDate, "abc", f, s, &failure).IsNull());
    EXPECT_EQ(failure, "Неверный формат даты \"abc\"");
    EXPECT_THROW(convertText(dataset::ftDate, "abc", f, s), FieldConversionError);
    EXPECT_THROW(convertText(dataset::ftInteger, "12a", f, s), FieldConversionError);
    EXPECT_THROW(convertText(dataset::ftFloat, "1,2,3", f, s), FieldConversionError);
    EXPECT_THROW(convertText(dataset::ftInteger, "1E30", f, s), FieldFitError);
    try {
        convertText(dataset::ftBytes, "x", f, s);
        ADD_FAILURE();
    } catch (const FieldConversionError& e) {
        EXPECT_STREQ(e.what(), "Неизвестный тип поля");
    }
}

TEST(ValueConversion, PositionalDateReader) {
    os::RegionalSettings s = russianFormats().Settings();
    s.longMonthNames[0] = "январь";
    s.genitiveMonthNames[0] = "января";
    s.shortMonthNames[1] = "фев";
    const std::pair<const char*, const char*> formats[] = {
        {"dd.mm.yyyy", "01.01.2008"}, {"yyyymmdd", "20080101"}, {"dd/mm/yy", "01.01.08"},
        {"d.m.y", "1.1.8"},           {"dd-mmmm-yyyy", "01-января-2008"},
        {"ddmmyyyy", "01x12008"},     // "x1" reads again as 1
    };
    for (const auto& [format, text] : formats) {
        s.shortDateFormat = format;
        EXPECT_EQ(readDatePositional(os::utf8ToAnsi(text), s), *encodeDateTime(2008, 1, 1)) << format << " " << text;
    }
    s.shortDateFormat = "dd mmm yyyy";
    EXPECT_EQ(readDatePositional(os::utf8ToAnsi("05 ФЕВ 2010"), s), *encodeDateTime(2010, 2, 5));
    s.shortDateFormat = "dd.mm.yyyy hh:nn AP";
    EXPECT_EQ(readDatePositional("02.03.2004 01:30 PM", s), *encodeDateTime(2004, 3, 2, 13, 30));
    const std::pair<const char*, const char*> refused[] = {
        {"dd.mm.yyyy", "01.01"}, {"dd.mm.yyyy", "01/01/2008"}, {"dd.mm.yyyy", "31.02.2008"},
        {"dd.mm.yyyy", "xx.01.2008"}, {"dd.mm.yyyy", ""},
    };
    for (const auto& [format, text] : refused) {
        s.shortDateFormat = format;
        EXPECT_EQ(readDatePositional(text, s), 0) << format << " " << text;
    }
}

TEST(ValueConversion, DateTimeTexts) {
    os::RegionalSettings s = russianFormats().Settings();
    EXPECT_EQ(readDateTime("1.2.2003", s), encodeDateTime(2003, 2, 1));
    EXPECT_EQ(readDateTime("01.02.03", s), encodeDateTime(2003, 2, 1));
    EXPECT_EQ(readDateTime("12:30", s), std::optional<double>(12.5 / 24));
    EXPECT_FALSE(readDateTime("32.01.2003", s));
    EXPECT_FALSE(readDateTime("01.01.2003 25:00", s));
    s.shortDateFormat = "mm/dd/yyyy";
    s.dateSeparator = '/';
    EXPECT_EQ(readDateTime("02/01/2003", s), encodeDateTime(2003, 2, 1));
    EXPECT_FALSE(readFloat("1.5", ','));
    EXPECT_EQ(readFloat(" -1,5 ", ','), std::optional<double>(-1.5));
}

TEST(FieldFormatRules, EachRule) {
    auto rule = [](auto change, const char* input) {
        TQImportFieldFormat f;
        change(f);
        return applyFieldFormat(f, input);
    };
    EXPECT_EQ(rule([](auto& f) { f.NullValue = "-"; f.DefaultValue = "''"; }, "-"), "");
    EXPECT_EQ(rule([](auto& f) { f.NullValue = "n/a"; f.DefaultValue = "0"; }, "N/A"), "0");
    EXPECT_EQ(rule([](auto& f) { f.NullValue = "''"; f.DefaultValue = "нет"; }, ""), "нет");
    EXPECT_EQ(rule([](auto& f) { f.NullValue = "-"; }, "-"), "-");
    EXPECT_EQ(rule([](auto& f) { f.ConstantValue = "K"; }, "x"), "K");
    EXPECT_EQ(rule([](auto& f) { f.ConstantValue = "''"; }, "x"), "");
    EXPECT_EQ(rule([](auto& f) { f.Replacements = {{"a", "b"}, {"B", "c", true}}; }, "aAB"), "cAc");
    EXPECT_EQ(rule([](auto& f) { f.Replacements = {{"a", "b"}}; f.ConstantValue = "a"; }, "a"), "a");
    EXPECT_EQ(rule([](auto& f) { f.QuoteAction = qaAdd; f.LeftQuote = "<"; f.RightQuote = ">"; }, "v"), "<v>");
    EXPECT_EQ(rule([](auto& f) { f.QuoteAction = qaRemove; f.LeftQuote = "\""; f.RightQuote = "\""; }, "\"v\""), "v");
    EXPECT_EQ(rule([](auto& f) { f.QuoteAction = qaRemove; f.LeftQuote = "\""; f.RightQuote = "\""; }, "v\""), "v");
    EXPECT_EQ(rule([](auto& f) { f.CharCase = iccUpper; }, "ab c"), "AB C");
    EXPECT_EQ(rule([](auto& f) { f.CharCase = iccLower; }, "AB C"), "ab c");
    EXPECT_EQ(rule([](auto& f) { f.CharCase = iccUpperFirst; }, "ab cD"), "Ab cD");
    EXPECT_EQ(rule([](auto& f) { f.CharCase = iccUpperFirstWord; }, "ab cD eF"), "Ab CD EF");
    EXPECT_EQ(rule([](auto& f) { f.CharCase = iccUpper; }, os::utf8ToAnsi("щит").c_str()), os::utf8ToAnsi("ЩИТ"));
    EXPECT_EQ(rule([](auto& f) { f.CharSet = icsAnsi; }, os::ansiToOem(os::utf8ToAnsi("щит")).c_str()),
              os::utf8ToAnsi("щит"));
    EXPECT_EQ(TQImportReplacement({"a", "b"}).DisplayText(), "a - b");
}

}  // namespace
}  // namespace kvarnis::import
