// Template files: the exact text a small setup is saved as, a rich setup
// saved and loaded back, what loading keeps when the file is silent or
// holds values the setup cannot take, the guarded options, and the errors
// of files that cannot be read or written.

#include "import/setup/import_template.h"

#include <gmock/gmock.h>

#include <tuple>

#include "import/setup/setup_test_folder.h"
#include "platform/os/code_page.h"

namespace kvarnis::import {
namespace {

using ::testing::StartsWith;
using testing::SetupTestFolder;
using testing::readText;
using testing::writeText;

// The setup holds its texts in ANSI while these sources are UTF-8, so field names, ranges and list
// texts with non-ASCII letters pass through here. FileName and ErrorLogFileName are given without
// it, and the saved file is expected to hold the same bytes.
std::string A(const char* utf8) { return os::utf8ToAnsi(utf8); }

// Sets all eight separators and patterns, so the expected file text does not rest on the defaults
// of TQImportFormats. The three value lists are left as they are.
void setFormats(TQImportFormats& f) {
    f.DecimalSeparator = ',';
    f.ThousandSeparator = ' ';
    f.ShortDateFormat = "dd.MM.yyyy";
    f.LongDateFormat = "d MMMM yyyy";
    f.DateSeparator = '.';
    f.ShortTimeFormat = "hh:nn";
    f.LongTimeFormat = "hh:nn:ss";
    f.TimeSeparator = ':';
}

// The tuple holds references into r, so both replacements must outlive the comparison. Comparing
// tuples checks the three members in one expression.
auto tie(const TQImportReplacement& r) { return std::tie(r.TextToFind, r.ReplaceWith, r.IgnoreCase); }

// Compares the rules but not FieldName, which loading may return in another spelling; the wanted
// name only labels a failure.
void expectSameFormat(const TQImportFieldFormat& got, const TQImportFieldFormat& want) {
    SCOPED_TRACE(os::ansiToUtf8(want.FieldName));
    EXPECT_EQ(got.GeneratorValue, want.GeneratorValue);
    EXPECT_EQ(got.GeneratorStep, want.GeneratorStep);
    EXPECT_EQ(got.ConstantValue, want.ConstantValue);
    EXPECT_EQ(got.NullValue, want.NullValue);
    EXPECT_EQ(got.DefaultValue, want.DefaultValue);
    EXPECT_EQ(got.LeftQuote, want.LeftQuote);
    EXPECT_EQ(got.RightQuote, want.RightQuote);
    EXPECT_EQ(got.QuoteAction, want.QuoteAction);
    EXPECT_EQ(got.CharCase, want.CharCase);
    EXPECT_EQ(got.CharSet, want.CharSet);
    // A failed ASSERT leaves this helper only, not the calling test. It has to stand before the
    // loop, which would otherwise index past the end of a shorter loaded list.
    ASSERT_EQ(got.Replacements.size(), want.Replacements.size());
    for (std::size_t i = 0; i < want.Replacements.size(); ++i)
        EXPECT_EQ(tie(got.Replacements[i]), tie(want.Replacements[i])) << i;
}

// Compares the saved file as one text, so a change in section order, key order, blank lines or
// number form fails here. The setup mixes entries that must appear with entries that must be left
// out.
TEST(ImportTemplate, SavesTheSectionsAndKeysOfTheFileLayout) {
    SetupTestFolder dir;
    const auto file = dir / "шаблон.imp";
    writeText(file, "[OLD]\nx=1\n");  // the whole file is replaced

    ImportSetup s;
    s.FileName = "/data/книга.xls";
    // The second entry has an empty range and gets no line in XLS_MAP, so three entries here give
    // two lines there, in the order of the map.
    s.Map = {{A("Номер"), A("[Лист1]A2-A20;")}, {A("Вес"), ""}, {A("Имя"), "B2-B20;"}};
    s.SkipRows = 1;
    setFormats(s.Formats);
    // Each list text becomes a key with an empty value, such as "Да=". BooleanFalse is not set
    // here, so the expected "False=" is the default of the setup.
    s.Formats.BooleanTrue = {"True", A("Да")};
    s.Formats.NullValues = {"Null", "-"};
    TQImportFieldFormat number;  // a null text without a default is not kept
    number.FieldName = A("Номер");
    number.NullValue = "-";
    number.CharSet = icsOem;
    TQImportFieldFormat name;
    // The lower-case spelling is on purpose: the destination field is "Имя", so the format is
    // found only if case is ignored, and its section is still named in capitals.
    name.FieldName = A("имя");
    name.NullValue = "-";
    name.DefaultValue = "''";
    name.LeftQuote = name.RightQuote = "\"";
    name.QuoteAction = qaRemove;
    name.CharCase = iccUpperFirst;
    // Each replacement gets a section of its own, numbered from 0 in list order. The second one
    // searches for a single blank, which has to stay in the file as the whole value after the
    // equals sign.
    name.Replacements = {{A("ё"), A("е"), true}, {" ", "_", false}};
    TQImportFieldFormat code;  // a counter hides a constant
    code.FieldName = A("Код");
    code.GeneratorValue = 100;
    code.GeneratorStep = 10;
    code.ConstantValue = "x";
    TQImportFieldFormat weight;  // a constant hides a null with a default
    weight.FieldName = A("Вес");
    weight.ConstantValue = "0";
    weight.NullValue = "-";
    weight.DefaultValue = "1";
    TQImportFieldFormat other;  // not a destination field
    other.FieldName = "OTHER";
    other.ConstantValue = "1";
    // This order differs from that of the destination fields passed below. The sections are
    // expected in the order of the destination fields, which shows that the save walks those and
    // not this list.
    s.FieldFormats = {code, other, weight, name, number};
    s.ErrorLog = true;
    s.ErrorLogFileName = "err.log";
    s.ImportMode = qimInsertNew;
    s.AddType = qatInsert;
    s.KeyColumns = {A("Номер")};

    // "Дата" has no format and so gets no section, while OTHER has a format but is missing from
    // this list and is not saved either.
    saveImportTemplate(s, {A("Номер"), A("Имя"), A("Код"), A("Вес"), A("Дата")}, file);
    // A rule at its default is not written: the section for "Номер" holds CharSet=2 alone, because
    // its null text is dropped too. The run options are written even at their defaults, so
    // CommitRecCount=100 and CommitAfterDone=1 come from ImportSetup itself and change with it.
    EXPECT_EQ(readText(file),
              "[FIRST_STEP]\nImportType=0\nFileName=/data/книга.xls\nGoToLastPage=0\nAutoSaveTemplate=0\n"
              "\n[XLS_MAP]\nНомер=[Лист1]A2-A20;\nИмя=B2-B20;\n"
              "\n[XLS_OPTIONS]\nSkipCols=0\nSkipRows=1\n"
              "\n[BASE_FORMATS]\nDecimalSeparator=,\nThousandSeparator= \nShortDateFormat=dd.MM.yyyy\n"
              "LongDateFormat=d MMMM yyyy\nDateSeparator=.\nShortTimeFormat=hh:nn\nLongTimeFormat=hh:nn:ss\n"
              "TimeSeparator=:\n"
              "\n[BOOLEAN_TRUE]\nTrue=\nДа=\n"
              "\n[BOOLEAN_FALSE]\nFalse=\n"
              "\n[NULL_VALUES]\nNull=\n-=\n"
              "\n[DATA_FORMATS_НОМЕР]\nCharSet=2\n"
              "\n[DATA_FORMATS_ИМЯ]\nNullValue=-\nDefaultValue=''\nLeftQuote=\"\nRightQuote=\"\nQuoteAction=2\n"
              "CharCase=3\n"
              "\n[REPLACEMENTS_ИМЯ_0]\nTextToFind=ё\nReplaceWith=е\nIgnoreCase=1\n"
              "\n[REPLACEMENTS_ИМЯ_1]\nTextToFind= \nReplaceWith=_\nIgnoreCase=0\n"
              "\n[DATA_FORMATS_КОД]\nGeneratorValue=100\nGeneratorStep=10\n"
              "\n[DATA_FORMATS_ВЕС]\nConstantValue=0\n"
              "\n[LAST_STEP]\nCommitAfterDone=1\nCommitRecCount=100\nImportRecCount=0\nCloseAfterImport=0\n"
              "EnableErrorLog=1\nErrorLogFileName=err.log\nRewriteErrorLogFile=1\nShowErrorLog=0\nImportMode=1\n"
              "AddType=1\n"
              "\n[KeyColumns]\nНомер=\n");
}

// Saves one setup and loads it through both overloads. Many values differ from the defaults, such
// as 250 for CommitRecCount instead of 100, so a key lost on the way shows up as a default in the
// loaded setup.
TEST(ImportTemplate, LoadsBackWhatWasSaved) {
    SetupTestFolder dir;
    const auto file = dir / "t.imp";
    ImportSetup s;
    s.FileName = "/data/a b.xls";
    s.GoToLastPage = true;
    s.AutoSaveTemplate = true;
    s.Map = {{A("Номер"), A("[Лист 2]A2-A20;C1-C9;")}, {A("Имя"), "B2-BFINISH;"}};
    s.SkipCols = 2;
    s.SkipRows = 3;
    setFormats(s.Formats);
    s.Formats.DecimalSeparator = '.';
    s.Formats.ShortDateFormat = "yyyy-MM-dd";
    s.Formats.BooleanTrue = {A("Да"), "yes"};
    // An empty list has to come back empty. If loading kept the setup's list when the file's is
    // empty, the default "False" would reappear here.
    s.Formats.BooleanFalse = {};
    s.Formats.NullValues = {"Null", "-", "n/a"};
    TQImportFieldFormat number;
    number.FieldName = A("Номер");
    number.GeneratorValue = -5;
    number.GeneratorStep = 3;
    number.CharSet = icsAnsi;
    TQImportFieldFormat name;
    name.FieldName = A("Имя");
    name.NullValue = "''";
    name.DefaultValue = A("нет");
    name.LeftQuote = "<";
    name.RightQuote = ">";
    name.QuoteAction = qaAdd;
    name.CharCase = iccUpperFirstWord;
    // These texts test the splitting of lines: " a" begins with a blank that must not be trimmed,
    // and "b = c" contains an equals sign, so only the first one in "ReplaceWith=b = c" may end
    // the key. The empty ReplaceWith of the second entry is a valid value.
    name.Replacements = {{" a", "b = c", true}, {"x", "", false}};
    TQImportFieldFormat code;
    // This name is in neither the map nor the key columns, so a load without destination fields
    // has nothing to take its spelling from.
    code.FieldName = A("Код");
    code.ConstantValue = A("К-1");
    code.Replacements = {{"1", "2", false}};
    s.FieldFormats = {number, name, code};
    s.CommitAfterDone = false;
    s.CommitRecCount = 250;
    s.ImportRecCount = 40;
    s.CloseAfterImport = true;
    s.ErrorLog = true;
    s.ErrorLogFileName = "/var/tmp/журнал.log";
    s.RewriteErrorLogFile = false;
    s.ShowErrorLog = true;
    s.ImportMode = qimDeleteOrInsert;
    s.AddType = qatInsert;
    s.KeyColumns = {A("Имя"), A("Номер")};
    const std::vector<std::string> fields = {A("Номер"), A("Имя"), A("Код")};
    saveImportTemplate(s, fields, file);

    for (const bool byFields : {true, false}) {
        SCOPED_TRACE(byFields ? "destination fields" : "fields of the file");
        // A fresh setup in each pass keeps the first load from supplying former field formats,
        // whose names the second load could reuse.
        ImportSetup l;
        if (byFields) loadImportTemplate(file, l, fields);
        else loadImportTemplate(file, l);
        EXPECT_EQ(l.FileName, s.FileName);
        EXPECT_TRUE(l.GoToLastPage);
        EXPECT_TRUE(l.AutoSaveTemplate);
        EXPECT_EQ(l.Map, s.Map);
        EXPECT_EQ(l.SkipCols, 2);
        EXPECT_EQ(l.SkipRows, 3);
        EXPECT_EQ(l.Formats.DecimalSeparator, '.');
        EXPECT_EQ(l.Formats.ThousandSeparator, ' ');
        EXPECT_EQ(l.Formats.ShortDateFormat, "yyyy-MM-dd");
        EXPECT_EQ(l.Formats.LongDateFormat, "d MMMM yyyy");
        EXPECT_EQ(l.Formats.DateSeparator, '.');
        EXPECT_EQ(l.Formats.ShortTimeFormat, "hh:nn");
        EXPECT_EQ(l.Formats.LongTimeFormat, "hh:nn:ss");
        EXPECT_EQ(l.Formats.TimeSeparator, ':');
        EXPECT_EQ(l.Formats.BooleanTrue, s.Formats.BooleanTrue);
        EXPECT_EQ(l.Formats.BooleanFalse, s.Formats.BooleanFalse);
        EXPECT_EQ(l.Formats.NullValues, s.Formats.NullValues);
        // Stops the test before the fixed indexes 0 and 2 below could reach past the end of the
        // list.
        ASSERT_EQ(l.FieldFormats.size(), 3u);
        for (const TQImportFieldFormat& want : s.FieldFormats) {
            // In the second pass the loaded name is "КОД" while the search is for "Код", so this
            // lookup works only because it ignores case.
            const TQImportFieldFormat* got = l.fieldFormatOf(want.FieldName);
            ASSERT_NE(got, nullptr) << os::ansiToUtf8(want.FieldName);
            expectSameFormat(*got, want);
        }
        // Without the table's fields, a name the map or the key columns know
        // keeps its spelling; the others come back in the file's capitals.
        EXPECT_EQ(l.FieldFormats[0].FieldName, A("Номер"));
        EXPECT_EQ(l.FieldFormats[2].FieldName, byFields ? A("Код") : A("КОД"));
        EXPECT_FALSE(l.CommitAfterDone);
        EXPECT_EQ(l.CommitRecCount, 250);
        EXPECT_EQ(l.ImportRecCount, 40);
        EXPECT_TRUE(l.CloseAfterImport);
        EXPECT_TRUE(l.ErrorLog);
        EXPECT_EQ(l.ErrorLogFileName, s.ErrorLogFileName);
        EXPECT_TRUE(l.ErrorLogFromTemplate);
        EXPECT_FALSE(l.RewriteErrorLogFile);
        EXPECT_TRUE(l.ShowErrorLog);
        EXPECT_EQ(l.ImportMode, qimDeleteOrInsert);
        EXPECT_EQ(l.AddType, qatInsert);
        EXPECT_EQ(l.KeyColumns, s.KeyColumns);
    }
}

// A null text is saved only together with a default value. CharCase is set as well, so the section
// is still written and the test can tell a dropped key from a dropped format.
TEST(ImportTemplate, ANullTextWithoutDefaultIsLost) {
    SetupTestFolder dir;
    ImportSetup s;
    TQImportFieldFormat f;
    f.FieldName = "F";
    f.NullValue = "-";
    f.CharCase = iccUpper;
    s.FieldFormats = {f};
    saveImportTemplate(s, {"F"}, dir / "t.imp");
    ImportSetup l;
    loadImportTemplate(dir / "t.imp", l);
    ASSERT_EQ(l.FieldFormats.size(), 1u);
    EXPECT_EQ(l.FieldFormats[0].NullValue, "");
    EXPECT_EQ(l.FieldFormats[0].CharCase, iccUpper);

    // One written into the file by hand goes the same way.
    writeText(dir / "h.imp", "[DATA_FORMATS_F]\nNullValue=-\n");
    // The setup still holds F from the first load. A size of 1 afterwards shows that the formats
    // were replaced and not appended, and that a section whose only key is ignored still yields an
    // entry.
    loadImportTemplate(dir / "h.imp", l);
    ASSERT_EQ(l.FieldFormats.size(), 1u);
    EXPECT_EQ(l.FieldFormats[0].NullValue, "");
}

// Checks both ways a value can be kept: the key is absent, or its text does not fit. One unusable
// value must not stop the others from being read, which SkipRows=3 shows.
TEST(ImportTemplate, AKeyTheFileLacksOrCannotHoldKeepsTheSetupsValue) {
    SetupTestFolder dir;
    const auto file = dir / "t.imp";
    // SkipCols is negative, the separator has no character, CommitRecCount is not a number, and 9
    // and -1 lie outside their enumerations. Each of the five must leave the setup's value alone.
    writeText(file,
              "[XLS_OPTIONS]\nSkipRows=3\nSkipCols=-4\n"
              "[BASE_FORMATS]\nDecimalSeparator=\n"
              "[LAST_STEP]\nCommitRecCount=abc\nImportMode=9\nAddType=-1\n");
    // The values set here tell keeping from resetting: CommitRecCount starts at 55, so a load that
    // fell back to the default would give 100 and fail.
    ImportSetup s;
    s.FileName = "/a.xls";
    s.SkipCols = 1;
    s.Formats.DecimalSeparator = '.';
    s.Formats.ShortDateFormat = "yyyy";
    s.CommitRecCount = 55;
    s.ImportRecCount = 6;
    s.ErrorLogFileName = "mine.log";
    s.ImportMode = qimUpdate;
    s.AddType = qatInsert;
    s.Map = {{"F", "A1;"}};
    s.KeyColumns = {"F"};
    s.FieldFormats.emplace_back().FieldName = "F";
    loadImportTemplate(file, s);
    EXPECT_EQ(s.SkipRows, 3);
    EXPECT_EQ(s.SkipCols, 1);
    EXPECT_EQ(s.FileName, "/a.xls");
    EXPECT_EQ(s.Formats.DecimalSeparator, '.');
    EXPECT_EQ(s.Formats.ShortDateFormat, "yyyy");
    EXPECT_EQ(s.CommitRecCount, 55);
    EXPECT_EQ(s.ImportRecCount, 6);
    EXPECT_EQ(s.ErrorLogFileName, "mine.log");
    // The mark follows a name actually read from the file; the name kept here is the setup's own.
    EXPECT_FALSE(s.ErrorLogFromTemplate);
    EXPECT_EQ(s.ImportMode, qimUpdate);
    EXPECT_EQ(s.AddType, qatInsert);
    EXPECT_TRUE(s.ShowErrorLog);  // a missing ShowErrorLog reads as true
    // The map, the field formats and the key columns are the file's: none.
    EXPECT_TRUE(s.Map.empty());
    EXPECT_TRUE(s.KeyColumns.empty());
    EXPECT_TRUE(s.FieldFormats.empty());
}

// Runs each of the six options with its guard off and on. The file names all six, so the special
// reading of a missing ShowErrorLog plays no part.
TEST(ImportTemplate, AGuardedOptionIsReadOnlyWhileItsGuardIsOff) {
    SetupTestFolder dir;
    const auto file = dir / "t.imp";
    writeText(file,
              "[FIRST_STEP]\nGoToLastPage=1\nAutoSaveTemplate=1\n"
              "[LAST_STEP]\nCommitAfterDone=0\nCloseAfterImport=1\nRewriteErrorLogFile=0\nShowErrorLog=0\n");
    // Member pointers let one loop serve all the options. In each row before and fromFile are
    // opposites, so the final value tells whether the file was read: for CommitAfterDone it is
    // false when unguarded and true when guarded.
    struct Case {
        bool TemplateLoadGuards::*guard;
        bool ImportSetup::*option;
        bool before, fromFile;
    };
    const Case cases[] = {
        {&TemplateLoadGuards::GoToLastPage, &ImportSetup::GoToLastPage, false, true},
        {&TemplateLoadGuards::AutoSaveTemplate, &ImportSetup::AutoSaveTemplate, false, true},
        {&TemplateLoadGuards::CommitAfterDone, &ImportSetup::CommitAfterDone, true, false},
        {&TemplateLoadGuards::CloseAfterImport, &ImportSetup::CloseAfterImport, false, true},
        {&TemplateLoadGuards::RewriteErrorLogFile, &ImportSetup::RewriteErrorLogFile, true, false},
        {&TemplateLoadGuards::ShowErrorLog, &ImportSetup::ShowErrorLog, true, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        for (const bool guarded : {false, true}) {
            ImportSetup s;
            s.*c.option = c.before;
            // The other guards stay false, so a guard wired to the wrong option shows up as a
            // failure in its row.
            TemplateLoadGuards guards;
            guards.*c.guard = guarded;
            loadImportTemplate(file, s, guards);
            EXPECT_EQ(s.*c.option, guarded ? c.before : c.fromFile) << i << " guarded " << guarded;
        }
    }
}

// Covers a missing file, a folder in place of a file, a path that cannot be created and a text
// that cannot be stored. It also checks that a failure leaves the setup and the disk as they were.
TEST(ImportTemplate, FilesThatCannotBeReadOrWrittenFailWithTheirName) {
    SetupTestFolder dir;
    ImportSetup s;
    s.SkipRows = 4;
    const auto missing = dir / "нет.imp";
    // EXPECT_THROW could not look at the message, so the exception is caught by hand; ADD_FAILURE
    // reports the case where nothing is thrown.
    try {
        loadImportTemplate(missing, s);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const EQImportError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Не удается прочитать файл шаблона \"" + missing.string() + "\": файл не найден");
    }
    // The failed load must not have reset the setup on its way to the error.
    EXPECT_EQ(s.SkipRows, 4);
    // The folder exists, so a check for existence alone would let it through; it still has to be
    // refused as a template.
    EXPECT_THROW(loadImportTemplate(dir.path(), s), EQImportError);

    // A plain file used as a parent folder makes the save fail whatever rights the test runs with,
    // which a write-protected folder would not do for an administrator.
    writeText(dir / "plain", "");
    const auto underFile = dir / "plain" / "t.imp";
    try {
        saveImportTemplate(s, {}, underFile);
        ADD_FAILURE() << "saved under a file";
    } catch (const EQImportError& e) {
        // Only the start is compared, which leaves the reason after the colon open.
        EXPECT_THAT(e.what(), StartsWith("Не удается сохранить файл шаблона \"" + underFile.string() + "\": "));
    }
    // A list line the file layout cannot hold as a key fails the save
    // instead of coming back as another line.
    s.Formats.NullValues = {"a=b"};
    // Written as a key, the text would give the line "a=b=", which reads back as the key "a".
    EXPECT_THROW(saveImportTemplate(s, {}, dir / "t.imp"), EQImportError);
    // The refusal must leave no file behind, neither empty nor half written.
    EXPECT_FALSE(std::filesystem::exists(dir / "t.imp"));
}

}  // namespace
}  // namespace kvarnis::import
