// ImportSetup into the spreadsheet engine: every setting arrives, the map as
// "FIELD=range" lines for the fields that have ranges, and the look-ups by
// field name ignore letter case as the engine does.

#include "import/setup/import_setup.h"

#include <gtest/gtest.h>

#include "import/engine/qimport_xls.h"
#include "platform/os/code_page.h"

namespace kvarnis::import {
namespace {

std::string A(const char* utf8) { return os::utf8ToAnsi(utf8); }

TEST(ImportSetup, ApplyCopiesEverySettingIntoTheEngine) {
    ImportSetup s;
    s.FileName = "/data/книга.xls";
    s.SkipRows = 2;
    s.SkipCols = 3;
    s.Map = {{A("Номер"), A("[Лист1]A2-A20;")}, {A("Пусто"), ""}, {A("Имя"), "B5;"}};
    s.KeyColumns = {A("Номер")};
    s.Formats.DecimalSeparator = '.';
    s.Formats.BooleanTrue = {"Y"};
    TQImportFieldFormat code;
    code.FieldName = A("Код");
    code.GeneratorStep = 5;
    code.Replacements = {{"a", "b", true}};
    s.FieldFormats = {code};
    s.CommitAfterDone = false;
    s.CommitRecCount = 7;
    s.ImportRecCount = 9;
    s.ErrorLog = true;
    s.ErrorLogFileName = "/var/log/e.log";
    s.RewriteErrorLogFile = false;
    s.ShowErrorLog = true;
    s.ImportMode = qimUpdateOrInsert;
    s.AddType = qatInsert;

    TQImport2XLS engine;
    engine.Map = {"stale=A1"};
    engine.AddType = qatAppend;
    applySetup(s, engine);
    EXPECT_EQ(engine.FileName, s.FileName);
    EXPECT_EQ(engine.SkipFirstRows, 2);
    EXPECT_EQ(engine.SkipFirstCols, 3);
    EXPECT_EQ(engine.Map, (std::vector<std::string>{A("Номер=[Лист1]A2-A20;"), A("Имя=B5;")}));
    EXPECT_EQ(engine.KeyColumns, s.KeyColumns);
    EXPECT_EQ(engine.Formats.DecimalSeparator, '.');
    EXPECT_EQ(engine.Formats.BooleanTrue, std::vector<std::string>{"Y"});
    ASSERT_EQ(engine.FieldFormats.size(), 1u);
    EXPECT_EQ(engine.FieldFormats[0].GeneratorStep, 5);
    EXPECT_EQ(engine.FieldFormats[0].Replacements.size(), 1u);
    EXPECT_FALSE(engine.CommitAfterDone);
    EXPECT_EQ(engine.CommitRecCount, 7);
    EXPECT_EQ(engine.ImportRecCount, 9);
    EXPECT_TRUE(engine.ErrorLog);
    EXPECT_EQ(engine.ErrorLogFileName, "/var/log/e.log");
    EXPECT_FALSE(engine.RewriteErrorLogFile);
    EXPECT_TRUE(engine.ShowErrorLog);
    EXPECT_EQ(engine.ImportMode, qimUpdateOrInsert);
    EXPECT_EQ(engine.AddType, qatInsert);
}

TEST(ImportSetup, LookUpsByFieldNameIgnoreLetterCase) {
    ImportSetup s;
    s.Map = {{A("Номер"), "A1;"}};
    TQImportFieldFormat f;
    f.FieldName = A("Имя");
    s.FieldFormats = {f};
    EXPECT_EQ(s.rangeTextOf(A("НОМЕР")), "A1;");
    EXPECT_EQ(s.rangeTextOf(A("Имя")), "");
    ASSERT_NE(s.fieldFormatOf(A("имя")), nullptr);
    EXPECT_EQ(s.fieldFormatOf(A("имя"))->FieldName, A("Имя"));
    EXPECT_EQ(s.fieldFormatOf(A("Номер")), nullptr);

    s.ErrorLogFromTemplate = true;
    s.setErrorLogFileNameByUser("x.log");
    EXPECT_EQ(s.ErrorLogFileName, "x.log");
    EXPECT_FALSE(s.ErrorLogFromTemplate);
}

}  // namespace
}  // namespace kvarnis::import
