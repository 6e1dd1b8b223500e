// import-xlrd on a small workbook: the reader sees the caption and every
// cell, and both sides read back from their tables what the workbook holds.
// The progress measure finds the windows in which nothing could repaint.

#include "bench/import_sides.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "bench/side_process.h"
#include "import/xls/xls_workbook.h"
#include "platform/os/code_page.h"

namespace kvarnis::bench {
namespace {

namespace fs = std::filesystem;

class ImportSides : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        expected = WriteImportWorkbook(book, kRows);
    }
    void TearDown() override { fs::remove_all(dir); }

    static constexpr int kRows = 300;
    const fs::path dir =
        fs::temp_directory_path() / ("kvarnis_import_sides_" + std::to_string(::getpid()));
    const std::string book = (dir / "book.xls").string();
    ImportTotals expected;
};

TEST_F(ImportSides, TheReaderSeesTheCaptionAndEveryCell) {
    import::TxlsFile file{book};
    file.open();
    ASSERT_EQ(file.sheetCount(), 1u);
    const import::TxlsWorkSheet& sheet = file.sheet(0);
    ASSERT_EQ(sheet.rowCount(), kRows + 1);
    const auto& columns = ImportColumns();
    for (int r = 0; r <= kRows; ++r) ASSERT_EQ(sheet.row(r).cellCount(), columns.size()) << r;
    const import::TxlsRow caption = sheet.row(0);
    for (std::size_t c = 0; c < columns.size(); ++c)
        EXPECT_EQ(caption.cellAt(c).text(), columns[c].name);
    EXPECT_EQ(expected.rows, kRows);
}

TEST_F(ImportSides, TheEngineImportsEveryRowWithItsValues) {
    ImportRun run;
    run.book = book;
    run.file = (dir / "import.db").string();
    run.commitEvery = 120;  // commits inside the run and one after it
    const ImportEngineResult r = ImportWithEngine(run);
    EXPECT_EQ(r.errors, 0) << r.firstError;
    EXPECT_EQ(r.imported, kRows);
    EXPECT_EQ(r.totals, expected) << r.totals.Text() << " vs " << expected.Text();
    EXPECT_FALSE(r.progressCalls.empty());
    EXPECT_LE(r.progressCalls.back(), r.end);
}

TEST_F(ImportSides, ThePeerScriptReadsBackWhatTheWorkbookHolds) {
    const std::string python = "/usr/bin/python3";
    if (std::system((python + " -c 'import xlrd' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no xlrd for " << python;
    const SideReport r =
        RunProgramSide(python, {std::string(KVARNIS_BENCH_SOURCE_DIR) + "/import_xlrd_sqlite.py",
                                book, (dir / "import.sqlite").string(), "off", "0", "2000", "120"});
    EXPECT_EQ(r.Fact("totals"), expected.Text());
    EXPECT_GE(r.Time("import").wall, 0);
}

TEST(ProgressGaps, CountsTheWindowsWithoutACallAndTheLongestGap) {
    // Windows of 1/8 s; calls every 1/64 s from 3/8 s to 6/8 s, the run
    // ending at 1 s: windows 0-2 and 7 have none.
    std::vector<double> calls;
    for (int i = 24; i <= 48; ++i) calls.push_back(i / 64.0);
    const ProgressGaps g = MeasureProgressGaps(calls, 1.0, 0.125, 0.0625);
    EXPECT_EQ(g.calls, 25);
    EXPECT_EQ(g.windows, 8);
    EXPECT_EQ(g.emptyWindows, 4);
    EXPECT_EQ(g.rowLoopWindows, 4);
    EXPECT_EQ(g.rowLoopEmptyWindows, 0);
    EXPECT_DOUBLE_EQ(g.longestGap, 0.375);
    EXPECT_DOUBLE_EQ(g.longestGapAt, 0);
    // A repaint every fourth call: 24/64, 28/64, ... 48/64.
    EXPECT_EQ(g.repaints, 7);
    // The part window at the end is not counted; the gap to the end is.
    const ProgressGaps none = MeasureProgressGaps({}, 0.25);
    EXPECT_EQ(none.windows, 2);
    EXPECT_EQ(none.emptyWindows, 2);
    EXPECT_DOUBLE_EQ(none.longestGap, 0.25);
}

}  // namespace
}  // namespace kvarnis::bench
