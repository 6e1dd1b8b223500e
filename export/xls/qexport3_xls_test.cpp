// TQExport3XLS over the export engine: a table exported and read back.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "export/xls/qexport3_xls.h"
#include "export/xls/xls_test_support.h"
#include "import/xls/xls_workbook.h"
#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"
#include "platform/os/regional_settings.h"

namespace kvarnis::exportxls {
namespace {

using dataset::TDateTime;
using dataset::TFieldValue;

class XlsExport : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = os::regionalSettings();
        os::RegionalSettings s = os::regionalSettingsFor("ru_RU");
        s.decimalSeparator = ',';
        s.dateSeparator = '.';
        s.shortDateFormat = "dd/mm/yyyy";
        os::setRegionalSettings(s);
        table_.FieldDefs().Add("ID", dataset::ftInteger);
        table_.FieldDefs().Add("NAME", dataset::ftString, 20);
        table_.FieldDefs().Add("PRICE", dataset::ftFloat);
        table_.FieldDefs().Add("DAY", dataset::ftDate);
        table_.FieldDefs().Add("OK", dataset::ftBoolean);
        table_.AddRow({1, os::utf8ToAnsi("Манометр"), 10.5, TDateTime{2.0}, true});
        table_.AddRow({2, "Probe", TFieldValue::Null(), TDateTime{44270.0}, false});
        table_.AddRow({3, "", 0.25, TFieldValue::Null(), TFieldValue::Null()});
        table_.Open();
        exp_.DataSet = &table_;
        exp_.FileName = testing::tempFolder() + "/engine.xls";
    }
    void TearDown() override { os::setRegionalSettings(saved_); }

    dataset::TMemoryDataSet table_{"Table1"};
    TQExport3XLS exp_;
    os::RegionalSettings saved_;
};

TEST_F(XlsExport, TableBecomesOneTypedSheet) {
    exp_.Options.SheetTitle = os::utf8ToAnsi("Приборы");
    exp_.Header = {"Instruments"};
    exp_.Footer = {"End"};
    exp_.Execute();

    import::TxlsFile book(exp_.FileName);
    book.open();
    ASSERT_EQ(book.sheetCount(), 1u);
    const auto& sheet = book.sheet(0);
    EXPECT_EQ(sheet.name(), "Приборы");
    EXPECT_EQ(sheet.cell(0, 0)->asString(), "Instruments");
    EXPECT_EQ(sheet.cell(1, 0)->asString(), "ID");
    EXPECT_EQ(sheet.cell(1, 4)->asString(), "OK");
    EXPECT_EQ(sheet.cell(2, 0)->asFloat(), 1);
    EXPECT_EQ(sheet.cell(2, 1)->asString(), "Манометр");
    EXPECT_EQ(sheet.cell(2, 2)->asFloat(), 10.5);
    EXPECT_EQ(sheet.cell(2, 3)->kind(), import::CellKind::DateTime);
    EXPECT_EQ(sheet.cell(2, 4)->asBoolean(), true);
    EXPECT_EQ(sheet.cell(3, 4)->asBoolean(), false);
    EXPECT_EQ(sheet.cell(3, 3)->kind(), import::CellKind::DateTime);
    // Nulls and empty texts are blank cells.
    for (int col : {1, 3, 4}) {
        const auto blank = sheet.cell(4, col);
        EXPECT_TRUE(!blank || blank->kind() == import::CellKind::Other) << col;
    }
    EXPECT_EQ(sheet.cell(5, 0)->asString(), "End");

    // The date 1900-01-01 (engine day 2) is the spreadsheet's day 1.
    cfb::CompoundFileReader reader(exp_.FileName);
    const auto records = testing::recordsOf(reader.readStream("Workbook"));
    int found = 0;
    for (const auto& r : records)
        if (r.id == 0x0203 && testing::u16At(r.body, 0) == 2 && testing::u16At(r.body, 2) == 3) {
            double value;
            std::memcpy(&value, r.body.data() + 6, 8);
            EXPECT_EQ(value, 1);
            ++found;
        }
    EXPECT_EQ(found, 1);
}

// Notes left at the default format take Options.NoteFormat; others keep theirs.
TEST_F(XlsExport, NotesTakeTheOptionsNoteFormat) {
    exp_.ShowFile = exp_.PrintFile = false;
    exp_.Options.NoteFormat.alignment.horizontal = TxlsHorizontalAlignment::halRight;
    TxlsNote plain, own;
    plain.row = own.row = 1;
    plain.col = 1;
    own.col = 2;
    plain.lines = own.lines = {"x"};
    own.format.alignment.horizontal = TxlsHorizontalAlignment::halCenter;
    exp_.Notes = {plain, own};
    exp_.Execute();
    const auto records =
        testing::recordsOf(cfb::CompoundFileReader(exp_.FileName).readStream("Workbook"));
    const auto txo = testing::recordsWithId(records, 0x01B6);
    ASSERT_EQ(txo.size(), 2u);
    EXPECT_EQ((testing::u16At(txo[0]->body, 0) >> 1) & 7, 3u);
    EXPECT_EQ((testing::u16At(txo[1]->body, 0) >> 1) & 7, 2u);
    EXPECT_EQ(testing::recordsWithId(records, 0x001C).size(), 2u);
}

TEST_F(XlsExport, RefusesAnEmptyFileName) {
    exp_.FileName.clear();
    try {
        exp_.Execute();
        FAIL();
    } catch (const qexport::EQExportError& e) {
        EXPECT_STREQ(e.what(), "Имя файла приемника не задано");
    }
}

// A cancelled run leaves no workbook of the rows written so far under the
// file's name: none when there was none, the earlier whole one otherwise.
TEST_F(XlsExport, CancelledRunLeavesNoHalfWorkbook) {
    std::filesystem::remove(exp_.FileName);
    exp_.OnExportedRecord = [&](int) { exp_.Abort(); };
    exp_.Execute();
    EXPECT_FALSE(std::filesystem::exists(exp_.FileName));

    exp_.OnExportedRecord = nullptr;
    exp_.Execute();
    exp_.OnExportedRecord = [&](int) { exp_.Abort(); };
    exp_.Execute();
    import::TxlsFile book(exp_.FileName);
    book.open();
    EXPECT_GT(book.sheet(0).rowCount(), 2);   // captions and every record
}

}  // namespace
}  // namespace kvarnis::exportxls
