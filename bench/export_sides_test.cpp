// export-xlwt on a few hundred rows: the peers are held to the cells the
// engine writes, so that the workload compares the writing of the same files.

#include "bench/export_sides.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/side_process.h"
#include "bench/uchet_engine_table.h"
#include "bench/uchet_rows.h"
#include "bench/uchet_sqlite_db.h"
#include "import/xls/xls_workbook.h"
#include "platform/os/code_page.h"

namespace kvarnis::bench {
namespace {

namespace fs = std::filesystem;

// The cells of a CSV line whose values are all in double quotes.
std::vector<std::string> quotedCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool inside = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inside && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            cell += '"';
            ++i;
        } else if (c == '"') {
            inside = !inside;
        } else if (c == ';' && !inside) {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.push_back(cell);
    return cells;
}

class ExportSides : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        UchetRun table;
        table.rows = kRows;
        table.batch = 100;
        table.cachePages = 64;
        table.file = engineFile;
        BuildUchetEngineFile(table);
        table.file = sqliteFile;
        BuildUchetSqliteFile(table);
    }
    void TearDown() override { fs::remove_all(dir); }

    ExportEngineResult exportWith(ExportKind kind, const std::string& out, long records) {
        ExportRun run{kind, engineFile, out, records, 64, false};
        return ExportWithEngine(run);
    }

    static constexpr long kRows = 300;
    const fs::path dir =
        fs::temp_directory_path() / ("kvarnis_export_sides_" + std::to_string(::getpid()));
    const std::string engineFile = (dir / "uchet.db").string();
    const std::string sqliteFile = (dir / "uchet.sqlite").string();
};

TEST_F(ExportSides, TheFormattedSelectGivesTheCellTextsOfTheEnginesCsv) {
    const std::string csv = (dir / "uchet.csv").string();
    EXPECT_EQ(exportWith(ExportKind::Csv, csv, 0).records, kRows);
    std::ifstream in(csv, std::ios::binary);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));  // the captions

    SqliteDatabase db(sqliteFile);
    SqliteStatement select(db, ShellCsvSelect(true));
    const int columns = static_cast<int>(UchetColumns().size());
    ASSERT_EQ(sqlite3_column_count(*select), columns);
    long rows = 0;
    while (select.Step()) {
        ASSERT_TRUE(std::getline(in, line)) << "the file ends at row " << rows;
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        const std::vector<std::string> ours = quotedCells(os::ansiToUtf8(line));
        ASSERT_EQ(ours.size(), static_cast<std::size_t>(columns)) << line;
        for (int c = 0; c < columns; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*select, c));
            ASSERT_EQ(ours[static_cast<std::size_t>(c)], text ? text : "")
                << "row " << rows << ", " << UchetColumns()[static_cast<std::size_t>(c)].name;
        }
        ++rows;
    }
    EXPECT_EQ(rows, kRows);
    EXPECT_FALSE(std::getline(in, line)) << "more lines than rows";
}

TEST_F(ExportSides, TheWorkbookHoldsTheCaptionsAndTheRecordsAsked) {
    const std::string book = (dir / "uchet.xls").string();
    EXPECT_EQ(exportWith(ExportKind::Xls, book, kRows - 50).records, kRows - 50);
    import::TxlsFile file{book};
    file.open();
    const import::TxlsWorkSheet& sheet = file.sheet(0);
    ASSERT_EQ(sheet.rowCount(), kRows - 50 + 1);
    const import::TxlsRow caption = sheet.row(0);
    for (std::size_t c = 0; c < UchetColumns().size(); ++c)
        EXPECT_EQ(caption.cellAt(c).text(), UchetColumns()[c].name);

    const std::string python = "/usr/bin/python3";
    if (std::system((python + " -c 'import xlwt, xlrd' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no xlwt or xlrd for " << python;
    const std::string script = std::string(KVARNIS_BENCH_SOURCE_DIR) + "/export_xlwt.py";
    const std::string theirs = (dir / "xlwt.xls").string();
    const SideReport written =
        RunProgramSide(python, {script, sqliteFile, theirs, std::to_string(kRows - 50),
                                ExportColumnKinds(), ExportIntegerFormat(), ExportDateFormat()});
    EXPECT_EQ(written.Fact("rows"), std::to_string(kRows - 50));
    const SideReport same = RunProgramSide(python, {script, "--check-xls", book, theirs});
    EXPECT_EQ(same.Fact("xls-same"), "yes");
}

}  // namespace
}  // namespace kvarnis::bench
