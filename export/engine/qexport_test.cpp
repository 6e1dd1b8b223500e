// The export engine's run: the writer's steps in their order, skipping,
// limiting and the current record, the columns (selection, captions, widths,
// alignment, types), formatting of every value kind, OnGetExportText and
// OnBeforeExportRow, Abort with OnStopExport, the source checks, a failing
// writer, and the automatic width pass.

#include "export/engine/qexport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "export/engine/export_test_support.h"
#include "platform/dataset/value_text.h"

namespace kvarnis::qexport {
namespace {

using namespace testing;
using dataset::TFieldValue;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class Engine : public ::testing::Test {
  protected:
    void SetUp() override { UseRussianSettings(); }
    // The "row ..." entries of the log.
    static std::vector<std::string> Rows(const LoggingExport& e) {
        std::vector<std::string> rows;
        for (const std::string& s : e.log)
            if (s.rfind("row ", 0) == 0) rows.push_back(s.substr(4));
        return rows;
    }
    static std::vector<std::string> Ids(const LoggingExport& e) {
        std::vector<std::string> ids;
        for (const std::string& r : Rows(e)) ids.push_back(r.substr(0, r.find('|')));
        return ids;
    }
    dataset::TMemoryDataSet ds;
};

TEST_F(Engine, StepsComeInTheirFixedOrder) {
    DefineNumbered(ds, 2);
    ds.Open();
    LoggingExport e;
    e.DataSet = &ds;
    e.OnBeginExport = [&] { e.log.push_back("OnBeginExport"); };
    e.OnEndExport = [&] { e.log.push_back("OnEndExport"); };
    e.OnExportedRecord = [&](int n) { e.log.push_back("exported " + std::to_string(n)); };
    e.Execute();
    EXPECT_THAT(e.log, ElementsAre("OnBeginExport", "begin", "captions", "before", "row 1|Name1|1,50",
                                   "exported 1", "row 2|Name2|3,00", "exported 2", "after", "end",
                                   "OnEndExport"));
    EXPECT_EQ(e.ExportedRecords(), 2);
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(Engine, SkipsLimitsAndTakesTheCurrentRecord) {
    DefineNumbered(ds, 10);
    ds.Open();
    struct Case {
        int skip, limit;
        bool currentOnly, goFirst;
        int startAt;  // record the cursor stands on before the run
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {0, 0, false, true, 1, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {2, 3, false, true, 1, {"3", "4", "5"}},
        {8, 5, false, true, 1, {"9", "10"}},
        {12, 0, false, true, 1, {}},
        {0, 0, true, false, 4, {"4"}},
        {0, 0, true, true, 4, {"1"}},
        {0, 2, false, false, 7, {"7", "8"}},
        {1, 0, false, false, 9, {"10"}},
    };
    for (const Case& c : cases) {
        ds.SetRecNo(c.startAt);
        LoggingExport e;
        e.DataSet = &ds;
        e.SkipRecCount = c.skip;
        e.ExportRecCount = c.limit;
        e.CurrentRecordOnly = c.currentOnly;
        e.GoToFirstRecord = c.goFirst;
        std::vector<int> skipped, exported;
        e.OnSkippedRecord = [&](int n) { skipped.push_back(n); };
        e.OnExportedRecord = [&](int n) { exported.push_back(n); };
        e.Execute();
        EXPECT_THAT(Ids(e), ElementsAreArray(c.ids)) << c.skip << " " << c.limit << " " << c.startAt;
        // Skipped records are numbered 1.., exported ones by their place in the walk.
        EXPECT_EQ(static_cast<int>(skipped.size()), std::min(c.skip, 10 - (c.goFirst ? 0 : c.startAt - 1)));
        if (!exported.empty()) {
            EXPECT_EQ(exported.front(), c.skip + 1);
        }
    }
}

TEST_F(Engine, FormatsEveryValueKind) {
    using namespace dataset;
    ds.FieldDefs().Add("I", ftInteger, 0);
    ds.FieldDefs().Add("L", ftLargeint, 0);
    ds.FieldDefs().Add("F", ftFloat, 0);
    ds.FieldDefs().Add("C", ftCurrency, 0);
    ds.FieldDefs().Add("D", ftDate, 0);
    ds.FieldDefs().Add("T", ftTime, 0);
    ds.FieldDefs().Add("DT", ftDateTime, 0);
    ds.FieldDefs().Add("B", ftBoolean, 0);
    ds.FieldDefs().Add("S", ftString, 10);
    ds.FieldDefs().Add("G", ftFloat, 0);
    double date = 0, time = 0;
    ASSERT_TRUE(TryEncodeDate(2024, 3, 5, date));
    ASSERT_TRUE(TryEncodeTime(12, 30, 0, 0, time));
    ds.AddRow({TFieldValue(1234567), TFieldValue(std::int64_t{-9000000000}), TFieldValue(1234.5),
               TFieldValue(99.5), TFieldValue(TDateTime{date}), TFieldValue(TDateTime{time}),
               TFieldValue(TDateTime{date + time}), TFieldValue(true), TFieldValue("{x}"),
               TFieldValue(1234.5)});
    ds.AddRow({TFieldValue::Null(), TFieldValue::Null(), TFieldValue::Null(), TFieldValue::Null(),
               TFieldValue::Null(), TFieldValue::Null(), TFieldValue::Null(), TFieldValue(false),
               TFieldValue::Null(), TFieldValue::Null()});
    ds.Open();

    LoggingExport e;
    e.DataSet = &ds;
    e.UserFormats.Lines = {"g=0.0"};  // one field only, name case ignored
    e.Execute();
    EXPECT_THAT(Rows(e), ElementsAre("1 234 567|-9 000 000 000|1 234,50|99,50 \xF0.|05.03.2024|12:30|"
                                     "05.03.2024 12:30|true|{x}|1234,5",
                                     "|||||||false||"));

    LoggingExport named;
    named.DataSet = &ds;
    named.Formats.SetNullString(" - ");
    named.Formats.SetBooleanTrue(ansi("Да"));
    named.Formats.SetDateFormat("yyyy-mm-dd");
    named.ExportedFields = {"B", "D", "S"};
    named.Execute();
    EXPECT_THAT(Rows(named), ElementsAre(ansi("Да") + "|2024-03-05|{x}", "false|-|-"));
}

TEST_F(Engine, ReplacedTextIsWrittenUnformatted) {
    DefineNumbered(ds, 1);
    ds.AddRow({TFieldValue(2), TFieldValue::Null(), TFieldValue(3.0)});
    ds.Open();
    LoggingExport e;
    e.DataSet = &ds;
    e.OnGetExportText = [](int column, std::string& text) {
        if (column == 2) text = "1234.5";
        if (column == 1 && text.empty()) text = "none";
    };
    e.Execute();
    EXPECT_THAT(Rows(e), ElementsAre("1|Name1|1234.5", "2|none|1234.5"));
    EXPECT_FALSE(e.Row()[2].IsDefault);
    EXPECT_TRUE(e.Row()[0].IsDefault);
}

TEST_F(Engine, BeforeExportRowMayRefuseARecord) {
    DefineNumbered(ds, 6);
    ds.Open();
    LoggingExport e;
    e.DataSet = &ds;
    e.ExportRecCount = 4;  // counts refused records too
    e.OnBeforeExportRow = [](TQExportRow& row, bool& accept) {
        accept = std::stoi(row.ColByName("id")->Data) % 2 == 1;
    };
    e.Execute();
    EXPECT_THAT(Ids(e), ElementsAre("1", "3"));
    EXPECT_EQ(e.ExportedRecords(), 2);
}

TEST_F(Engine, ChoosesAndDescribesColumns) {
    using namespace dataset;
    ds.FieldDefs().Add("ID", ftInteger, 0);
    ds.FieldDefs().Add("NOTE", ftMemo, 0);
    ds.FieldDefs().Add("NAME", ftString, 20);
    ds.FieldDefs().Add("OK", ftBoolean, 0);
    ds.FieldDefs().Add("SUM", ftCurrency, 0);
    ds.AddRow({TFieldValue(1), TFieldValue("memo text"), TFieldValue("a"), TFieldValue(true),
               TFieldValue(2.0)});
    ds.Open();
    ds.FieldByName("NAME").SetDisplayLabel(ansi("Имя"));
    ds.FieldByName("NAME").SetDisplayWidth(7);

    LoggingExport all;
    all.DataSet = &ds;
    all.alignList = true;
    all.Captions.Lines = {"id=" + ansi("Номер")};
    all.ColumnsWidth.Lines = {"ID=4", "OK=wide"};
    all.Execute();
    std::vector<std::string> names, captions;
    std::vector<int> widths;
    std::vector<TQExportColAlign> aligns;
    for (const TQExportColumn& c : all.Columns()) {
        names.push_back(c.Name);
        captions.push_back(c.Caption);
        widths.push_back(c.Width);
        aligns.push_back(c.ColAlign);
    }
    EXPECT_THAT(names, ElementsAre("ID", "NAME", "OK", "SUM"));  // the memo is left out
    EXPECT_THAT(captions, ElementsAre(ansi("Номер"), ansi("Имя"), "OK", "SUM"));
    EXPECT_EQ(widths[0], 4);
    EXPECT_EQ(widths[1], 7);
    EXPECT_EQ(widths[2], 0);
    EXPECT_THAT(aligns, ElementsAre(ecaRight, ecaLeft, ecaCenter, ecaRight));
    EXPECT_EQ(all.Columns()[1].Length, 20);
    EXPECT_EQ(all.Columns()[1].SQLType, "CHAR(20)");

    LoggingExport chosen;
    chosen.DataSet = &ds;
    chosen.alignList = true;
    chosen.ExportedFields = {"NOTE", "ID"};
    chosen.ColumnsAlign.Lines = {"ID=center", "NOTE=right"};
    chosen.Execute();
    EXPECT_THAT(Rows(chosen), ElementsAre("memo text|1"));
    EXPECT_EQ(chosen.Columns()[0].ColAlign, ecaRight);
    EXPECT_EQ(chosen.Columns()[1].ColAlign, ecaCenter);
    EXPECT_TRUE(chosen.Columns()[0].IsMemo);

    LoggingExport noList;  // writers without an alignment list keep left
    noList.DataSet = &ds;
    noList.Execute();
    EXPECT_EQ(noList.Columns()[0].ColAlign, ecaLeft);

    ds.FieldByName("NAME").SetVisible(false);
    LoggingExport visible;
    visible.DataSet = &ds;
    visible.OnlyVisibleFields = true;
    visible.ExportedFields = {"NAME", "ID"};
    visible.Execute();
    EXPECT_THAT(Rows(visible), ElementsAre("1"));

    LoggingExport missing;
    missing.DataSet = &ds;
    missing.ExportedFields = {"NOPE"};
    EXPECT_THROW(missing.Execute(), dataset::EDatabaseError);
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST(ExportColumnTypes, ClassesNamesAndSqlTypes) {
    using namespace dataset;
    struct Case {
        TFieldType type;
        TQExportColType cls;
        const char* name;
        const char* sql;
    };
    const Case cases[] = {
        {ftString, ectString, "String", "CHAR(8)"},     {ftWideString, ectString, "String", "CHAR(8)"},
        {ftMemo, ectString, "String", "BLOB"},          {ftGuid, ectString, "String", "UNKNOWN"},
        {ftSmallint, ectInteger, "Integer", "INTEGER"}, {ftAutoInc, ectInteger, "Integer", "UNKNOWN"},
        {ftLargeint, ectBigint, "Integer", "INTEGER"},  {ftFloat, ectFloat, "Float", "DOUBLE PRECISION"},
        {ftBCD, ectFloat, "Float", "DOUBLE PRECISION"}, {ftCurrency, ectCurrency, "Currency", "DOUBLE PRECISION"},
        {ftDate, ectDate, "Date", "DATE"},              {ftTime, ectTime, "Time", "DATE"},
        {ftDateTime, ectDateTime, "DateTime", "DATE"},  {ftTimeStamp, ectDateTime, "DateTime", "UNKNOWN"},
        {ftBoolean, ectBoolean, "Boolean", "INTEGER"},  {ftGraphic, ectUnknown, "Unknown", "BLOB"},
        {ftOraClob, ectUnknown, "Unknown", "CLOB"},     {ftBytes, ectUnknown, "Unknown", "UNKNOWN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(columnTypeOf(c.type), c.cls) << FieldTypeName(c.type);
        EXPECT_STREQ(columnTypeName(columnTypeOf(c.type)), c.name) << FieldTypeName(c.type);
        EXPECT_EQ(sqlTypeName(c.type, 8), c.sql) << FieldTypeName(c.type);
    }
}

TEST_F(Engine, AbortStopsUnlessOnStopExportGoesOn) {
    DefineNumbered(ds, 10);
    ds.Open();
    for (const bool goOn : {false, true}) {
        LoggingExport e;
        e.DataSet = &ds;
        e.OnExportedRecord = [&](int n) {
            if (n == 3) e.Abort();
        };
        int asked = 0;
        e.OnStopExport = [&](bool& continueExport) {
            ++asked;
            continueExport = goOn;
        };
        e.Execute();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(e.ExportedRecords(), goOn ? 10 : 3);
        EXPECT_EQ(e.Aborted(), !goOn);
        // A cancelled run still closes its document.
        EXPECT_EQ(e.log.back(), "end");
        EXPECT_EQ(e.log[e.log.size() - 2], "after");
    }
}

TEST_F(Engine, SourceIsCheckedBeforeAnythingIsWritten) {
    DefineNumbered(ds, 0);
    struct Case {
        bool set, open, exportEmpty;
        const char* message;
    };
    const Case cases[] = {
        {false, false, true, "Источник данных (DataSet) не определен"},
        {true, false, true, "Источник данных (DataSet) закрыт"},
        {true, true, false, "Источник данных (DataSet) пуст"},
    };
    for (const Case& c : cases) {
        if (c.open) ds.Open(); else ds.Close();
        LoggingExport e;
        e.DataSet = c.set ? &ds : nullptr;
        e.ExportEmpty = c.exportEmpty;
        try {
            e.Execute();
            ADD_FAILURE() << c.message;
        } catch (const EQExportError& err) {
            EXPECT_STREQ(err.what(), c.message);
        }
        EXPECT_TRUE(e.log.empty());
    }
    LoggingExport empty;  // ExportEmpty on: captions and document, no rows
    empty.DataSet = &ds;
    empty.Execute();
    EXPECT_THAT(empty.log, ElementsAre("begin", "captions", "before", "after", "end"));
}

TEST_F(Engine, FailingWriterStillEndsTheDocument) {
    DefineNumbered(ds, 5);
    ds.Open();
    LoggingExport e;
    e.DataSet = &ds;
    e.failAtRow = 2;
    EXPECT_THROW(e.Execute(), std::runtime_error);
    EXPECT_THAT(e.log, ElementsAre("begin", "captions", "before", "row 1|Name1|1,50", "end"));
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(Engine, AutomaticWidthsMeasureTheExportedRecords) {
    DefineNumbered(ds, 12);
    ds.Open();
    ds.SetRecNo(5);
    LoggingExport e;
    e.DataSet = &ds;
    e.GoToFirstRecord = false;
    e.autoWidths = true;
    e.ColumnsWidth.Lines = {"ID=1", "NAME=1", "PRICE=1"};
    e.Captions.Lines = {"PRICE=Pr"};
    e.SkipRecCount = 8;  // the width pass skips from the first record: 9..12
    int fetched = 0;
    e.OnFetchedRecord = [&](int) { ++fetched; };
    e.Execute();
    EXPECT_EQ(fetched, 4);
    EXPECT_EQ(e.Columns()[0].Width, 2);  // "ID", "10".."12"
    EXPECT_EQ(e.Columns()[1].Width, 6);  // "Name12"
    EXPECT_EQ(e.Columns()[2].Width, 5);  // "18,00"
    // The run itself started where the cursor stood: 5 + 8 skipped.
    EXPECT_THAT(Ids(e), ElementsAre());
    LoggingExport fromFive;
    fromFive.DataSet = &ds;
    fromFive.GoToFirstRecord = false;
    fromFive.autoWidths = true;
    ds.SetRecNo(5);
    fromFive.Execute();
    EXPECT_EQ(Ids(fromFive).front(), "5");
}

}  // namespace
}  // namespace kvarnis::qexport
