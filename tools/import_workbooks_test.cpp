// kvarnis-db import of real workbooks written by other programs into a
// register of a copy of the demo subdivision: every imported row holds, in
// each mapped field, the text the spreadsheet reader gives for its cell (as
// the import trims it), the register grows by the rows imported, and another
// register stays as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dbengine/storage/storage_test_support.h"
#include "import/xls/map_range.h"
#include "import/xls/xls_workbook.h"
#include "tools/command_test_support.h"
#include "tools/datagen/program_databases.h"
#include "tools/import_command.h"
#include "tools/table_commands.h"

namespace kvarnis::tools {
namespace {

namespace fs = std::filesystem;
using Row = std::vector<std::string>;

// The rows of a table as dump prints them: the header first, NULL for nulls.
std::vector<Row> DumpRows(const std::string& db, const std::string& table) {
    const Outcome o = RunCommand(runDump, {db, table});
    EXPECT_EQ(o.error, "") << table;
    std::vector<Row> rows;
    std::istringstream in(o.out);
    for (std::string line; std::getline(in, line);) {
        Row row;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            row.push_back(line.substr(from, tab - from));
        row.push_back(line.substr(from));
        rows.push_back(row);
    }
    return rows;
}

// A cell's text as the import stores it: without the blanks around it, and a
// null when nothing is left.
std::string Stored(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "NULL";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct Map {
    std::string field;
    std::string range;
};

TEST(ImportWorkbooks, RowsHoldWhatTheReaderReadsFromTheCells) {
    const char* testdata = std::getenv("KVARNIS_TESTDATA");
    if (!testdata) GTEST_SKIP() << "KVARNIS_TESTDATA is not set";
    const fs::path xls = fs::path(testdata) / "xls";

    engine::TempFolder dir;
    const fs::path delivered = dir.File("delivered");
    datagen::writeProgramDatabases(delivered);

    struct Case {
        std::string book;
        std::string table;
        std::vector<Map> maps;
        int skipRows;
        int rows;
        std::string untouched;
    };
    const Case cases[] = {
        // LibreOffice Calc: profile names and numbers under a header row.
        {"xlrd-profiles.xls", "UCHET", {{"Тип1", "A-COLFINISH"}, {"Pp", "B-COLFINISH"}, {"Tp", "M-COLFINISH"}},
         1, 14, "UCHET1"},
        // Russian-locale Excel: cached texts of formulas, with blanks around some.
        {"sheetjs-numfmt_1_russian.xls", "Personal",
         {{"ТелефонРабочий", "B2-B14"}, {"ТелефонМобильный", "F2-F14"}}, 0, 13, "UCHET"},
        // Apache POI: the Latin column beside the Chinese one.
        {"poi-chinese-provinces.xls", "Personal", {{"Фамилия", "[provinces]A-COLFINISH"}}, 1, 3, "ASUTP"},
        // Calc: rows of different lengths, so some cells are empty.
        {"xlrd-ragged.xls", "UCHET2", {{"Примечание", "A1-A5"}, {"Тип1", "B1-B5"}, {"Тип2", "D1-D5"}}, 0, 5,
         "Personal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        const std::string book = (xls / c.book).string();
        const std::string db = dir.File("subdivision.db");
        fs::copy_file(datagen::demoSubdivisionPath(delivered), db, fs::copy_options::overwrite_existing);
        const std::vector<Row> before = DumpRows(db, c.table);
        const std::vector<Row> other = DumpRows(db, c.untouched);
        ASSERT_FALSE(before.empty());

        std::vector<std::string> args = {db, c.table, book};
        for (const Map& m : c.maps) {
            args.push_back("--map");
            args.push_back(m.field + "=" + m.range);
        }
        args.push_back("--skip-rows");
        args.push_back(std::to_string(c.skipRows));
        const Outcome o = RunCommand(runImport, args);
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.code, 0);
        EXPECT_EQ(o.out, "processed " + std::to_string(c.rows) + ", errors 0\n");

        const std::vector<Row> after = DumpRows(db, c.table);
        ASSERT_EQ(after.size(), before.size() + static_cast<std::size_t>(c.rows));
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        EXPECT_EQ(DumpRows(db, c.untouched), other);

        import::TxlsFile file(book);
        file.open();
        import::TMapRowList list(&file);
        const Row& header = after.front();
        for (const Map& m : c.maps) {
            SCOPED_TRACE(m.field);
            const auto column = std::find(header.begin(), header.end(), m.field) - header.begin();
            ASSERT_LT(static_cast<std::size_t>(column), header.size());
            const import::TMapRow& cells = list.addRow(m.range);
            ASSERT_EQ(cells.cellCount(), c.skipRows + c.rows);
            for (int n = 1; n <= c.rows; ++n) {
                const Row& row = after[before.size() + static_cast<std::size_t>(n) - 1];
                ASSERT_EQ(row.size(), header.size());
                EXPECT_EQ(row[static_cast<std::size_t>(column)], Stored(cells.cellText(c.skipRows + n)))
                    << "row " << n;
            }
        }
    }
}

}  // namespace
}  // namespace kvarnis::tools
