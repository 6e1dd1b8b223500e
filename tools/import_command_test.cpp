// kvarnis-db import on a table of a database file in a temporary folder, fed
// by small one-sheet workbooks built here: the printed last line and the exit
// status of clean runs and of runs with a row error, the modes by key, the
// error log, a wizard's template with and without options over it, and the
// settings the engine or the command line refuse.

#include "tools/import_command.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "dbengine/storage/storage_test_support.h"
#include "import/engine/qimport.h"
#include "import/xls/biff_test_builder.h"
#include "platform/os/code_page.h"
#include "tools/command.h"
#include "tools/command_test_support.h"
#include "tools/csv_insert_command.h"
#include "tools/db_commands.h"
#include "tools/table_commands.h"
#include "tools/table_edit_commands.h"

namespace kvarnis::tools {
namespace {

using ::testing::HasSubstr;
using namespace kvarnis::import::testing;

// One sheet "Лист1": each inner list is a row from A, a string cell (in the
// SST) or a number cell.
using Cell = std::variant<double, std::string>;
// Builds the workbook in two passes over the same cells: the first gathers the strings into the
// shared table, the second writes the cells and refers to strings by index. Both passes must go
// row by row and left to right, or the indexes point at the wrong text. For {{"Номер", "Имя"},
// {2.0, "Датчик Т"}} the strings get 0, 1 and 2, and the number takes no index.
Bytes bookBytes(const std::vector<std::vector<Cell>>& rows) {
    Bytes sst;
    // Repeated texts are not merged: a string used in two cells is stored and counted twice, which
    // keeps one index per string cell.
    std::uint32_t strings = 0;
    for (const auto& row : rows)
        for (const Cell& c : row)
            if (const auto* s = std::get_if<std::string>(&c)) {
                const Bytes b = str16(os::utf8ToUtf16(*s));
                sst.insert(sst.end(), b.begin(), b.end());
                ++strings;
            }
    StreamBuilder s;
    // The first block, up to its eof, carries the sheet name and the string table; the second
    // carries the cells.
    s.bof(0x0005).xf(0).boundSheet("Лист1").sst(strings, sst).eof();
    s.bof(0x0010);
    // Runs in step with the order in which the first pass appended the strings, and ends equal to
    // their count.
    std::uint32_t next = 0;
    for (unsigned r = 0; r < rows.size(); ++r)
        for (unsigned c = 0; c < rows[r].size(); ++c) {
            if (const auto* d = std::get_if<double>(&rows[r][c])) s.number(r, c, *d);
            else s.labelSst(r, c, next++);
        }
    s.eof();
    return s.bytes();
}

// Приборы(Номер integer, Имя varchar 10) with the rows 1 Манометр, 2 Датчик.
class ImportCommand : public ::testing::Test {
  protected:
    // Tests also call this by hand after deleting the database file, so it has to build the whole
    // starting state itself and may rely on nothing left from an earlier call.
    void SetUp() override {
        ASSERT_EQ(RunCommand(runDbCreate, {db}).code, 0);
        ASSERT_EQ(RunCommand(runCreateTable,
                             {db, "Приборы", "--field", "Номер:INTEGER", "--field", "Имя:VARCHAR:10"})
                      .error,
                  "");
        const std::string csv = dir.File("rows.csv");
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before the insert command reads it.
        std::ofstream(csv, std::ios::binary) << "Номер,Имя\n1,Манометр\n2,Датчик\n";
        ASSERT_EQ(RunCommand(runInsert, {db, "Приборы", "--csv", csv}).error, "");
    }
    // The counter gives each workbook of a test its own name (book0.xls, book1.xls), so a second
    // one does not overwrite the first.
    std::string Book(const std::vector<std::vector<Cell>>& rows) {
        const std::string path = dir.File("book" + std::to_string(books++) + ".xls");
        const Bytes b = bookBytes(rows);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return path;
    }
    Outcome Import(const std::string& book, std::vector<std::string> more) {
        std::vector<std::string> args = {db, "Приборы", book};
        args.insert(args.end(), more.begin(), more.end());
        return RunCommand(runImport, args);
    }
    // The rows as dump prints them, without the header.
    std::string Rows() {
        const Outcome o = RunCommand(runDump, {db, "Приборы"});
        EXPECT_EQ(o.error, "");
        // Cuts after the first line break. If there is none, npos + 1 wraps to 0 and the whole
        // output comes back, so an odd dump shows up in the comparison instead of throwing.
        return o.out.substr(o.out.find('\n') + 1);
    }

    // Must stay declared before db, whose initializer calls dir.File: members are initialized in
    // the order of declaration.
    engine::TempFolder dir;
    std::string db = dir.File("work.db");
    int books = 0;
};

// The two rows SetUp leaves, as dump prints them with a tab between fields; tests compare with it
// directly or append the rows they expect to be added.
const char kBefore[] = "1\tМанометр\n2\tДатчик\n";

TEST_F(ImportCommand, RunsAndReportsTheLastLineAndExitStatus) {
    // By columns under a header row: 2 Датчик Т, 3 (a name too long), 4 Термометр.
    const std::string columns = Book({{std::string("Номер"), std::string("Имя")},
                                      {2.0, std::string("Датчик Т")},
                                      {3.0, std::string("слишком длинное имя")},
                                      {4.0, std::string("Термометр")}});
    // By rows after a title column: 5 Реле, 2 Клапан.
    const std::string rows = Book({{std::string("Номер"), 5.0, 2.0},
                                   {std::string("Имя"), std::string("Реле"), std::string("Клапан")}});
    const std::vector<std::string> byColumns = {"--map", "Номер=A-COLFINISH", "--map", "Имя=B-COLFINISH",
                                                "--skip-rows", "1"};
    const std::vector<std::string> byRows = {"--map", "Номер=1-ROWFINISH", "--map", "Имя=2-ROWFINISH",
                                             "--skip-cols", "1"};
    // The book and the map are held by reference, so the strings and vectors above must outlive
    // the array of cases.
    struct Case {
        const std::string& book;
        const std::vector<std::string>& map;
        std::vector<std::string> options;
        std::string out;
        int code;
        std::string rows;
    };
    // The columns book has three data rows. Plain insertion adds a second row numbered 2, refuses
    // 3 because its name has 19 characters for a field of 10, and adds 4: processed 2, errors 1.
    // With update or delete, 3 and 4 match no record yet still count as processed, and the long
    // name raises no error, hence processed 3, errors 0. In the rows book 5 is new and 2 exists,
    // so insert-new leaves 2 as it was and delete-or-insert removes it.
    const Case cases[] = {
        {columns, byColumns, {}, "processed 2, errors 1\n", 1,
         "1\tМанометр\n2\tДатчик\n2\tДатчик Т\n4\tТермометр\n"},
        {columns, byColumns, {"--mode", "update-or-insert", "--key", "Номер", "--commit", "1"},
         "processed 2, errors 1\n", 1, "1\tМанометр\n2\tДатчик Т\n4\tТермометр\n"},
        {columns, byColumns, {"--mode", "update", "--key", "номер"}, "processed 3, errors 0\n", 0,
         "1\tМанометр\n2\tДатчик Т\n"},
        {columns, byColumns, {"--mode", "delete", "--key", "Номер", "--commit", "2"}, "processed 3, errors 0\n",
         0, "1\tМанометр\n"},
        {rows, byRows, {}, "processed 2, errors 0\n", 0, "1\tМанометр\n2\tДатчик\n5\tРеле\n2\tКлапан\n"},
        {rows, byRows, {"--mode", "insert-new", "--key", "Номер"}, "processed 2, errors 0\n", 0,
         "1\tМанометр\n2\tДатчик\n5\tРеле\n"},
        {rows, byRows, {"--mode", "delete-or-insert", "--key", "Номер"}, "processed 2, errors 0\n", 0,
         "1\tМанометр\n5\tРеле\n"},
    };
    for (const Case& c : cases) {
        // The modes change the table, so each case needs a database rebuilt from nothing; the
        // first pass also discards the one the fixture has just made.
        std::filesystem::remove(db);
        SetUp();
        std::vector<std::string> options = c.map;
        options.insert(options.end(), c.options.begin(), c.options.end());
        const Outcome o = Import(c.book, options);
        // Stays empty even in the cases with a row error: such errors are printed to stderr while
        // the run goes on, and only the exit status and the last line reflect them. The expected
        // rows label the failing case.
        EXPECT_EQ(o.error, "") << c.rows;
        EXPECT_EQ(o.out, c.out) << c.rows;
        EXPECT_EQ(o.code, c.code) << c.rows;
        EXPECT_EQ(Rows(), c.rows);
    }
}

TEST_F(ImportCommand, RowErrorsGoToTheLogTheUserNamed) {
    // The second name has 17 characters, too many for Имя, so only the first row goes in.
    const std::string book = Book({{5.0, std::string("Счётчик")}, {6.0, std::string("очень длинное имя")}});
    const std::string log = dir.File("журнал.log");
    const Outcome o = Import(book, {"--map", "Номер=A1-A2", "--map", "Имя=B1-B2", "--error-log", log});
    EXPECT_EQ(o.out, "processed 1, errors 1\n");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(Rows(), std::string(kBefore) + "5\tСчётчик\n");
    // Binary mode keeps the \r\n line ends as they were written, which the checks below compare.
    std::ifstream in(log, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // The match starts at " - " because the text before it on the line is not compared. The row
    // number counts from 1: the failing row is the second cell of both ranges.
    EXPECT_THAT(text, HasSubstr(" - Стр. 2: Значение \"очень длинное имя\" длиннее поля Имя (10 знаков)\r\n"));
    EXPECT_THAT(text, HasSubstr("Найдено ошибок: 1\r\n"));
}

TEST_F(ImportCommand, ATemplateSetsTheImportAndOptionsGivenOverrideIt) {
    const std::string book = Book({{std::string("Номер"), std::string("Имя"), std::string("Другое")},
                                   {2.0, std::string("Датчик Т"), std::string("Реле")},
                                   {3.0, std::string("слишком длинное имя"), std::string("Клапан")},
                                   {4.0, std::string("Термометр"), std::string("Насос")}});
    const std::filesystem::path outside = dir.File("outside");
    std::filesystem::create_directories(outside);
    // The log is expected to land in a folder outside the test's own temporary one, so the process
    // id keeps test runs going on at the same time from sharing a file.
    const std::string logName = "template-" + std::to_string(::getpid()) + ".log";
    // As the wizard saves it: another workbook, names in upper case, and a log
    // in a folder a template may not write to.
    const std::string imp = dir.File("приборы.imp");
    // The workbook named here does not exist, so the run can succeed only by reading the one given
    // on the command line. The skip count, the upper-case format, the mode and the key column are
    // left for the template alone to supply in the first run.
    std::ofstream(imp, std::ios::binary)
        << "[FIRST_STEP]\nImportType=0\nFileName=/nowhere/other.xls\n"
           "[XLS_MAP]\nНомер=A-COLFINISH;\nИмя=B-COLFINISH;\n"
           "[XLS_OPTIONS]\nSkipCols=0\nSkipRows=1\n"
           "[DATA_FORMATS_ИМЯ]\nCharCase=1\n"
           "[LAST_STEP]\nCommitAfterDone=0\nCommitRecCount=1\nEnableErrorLog=1\nErrorLogFileName="
        << (outside / logName).string()
        << "\nImportMode=3\nAddType=0\n"
           "[KeyColumns]\nНомер=\n";
    const std::filesystem::path movedLog = import::TQImport2::DefaultLogFolder() / logName;
    // Process ids can recur, so a file left by an earlier run is removed first; the log read below
    // is then surely from this import.
    std::filesystem::remove(movedLog);

    Outcome o = Import(book, {"--template", imp});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.out, "processed 2, errors 1\n");
    EXPECT_EQ(o.code, 1);
    // Row 2 finds its record by the key and updates it, 3 fails on the length of its name, and 4
    // is inserted. Манометр keeps its case because no imported row touches it.
    EXPECT_EQ(Rows(), "1\tМанометр\n2\tДАТЧИК Т\n4\tТЕРМОМЕТР\n");
    EXPECT_FALSE(std::filesystem::exists(outside / logName));
    std::ifstream in(movedLog, std::ios::binary);
    EXPECT_THAT(std::string(std::istreambuf_iterator<char>(in), {}), HasSubstr("Найдено ошибок: 1\r\n"));
    in.close();
    // Has to go before the second run, which checks that no log appears at this place.
    std::filesystem::remove(movedLog);

    // The options given win: another column for Имя, the insert mode, one
    // more row skipped; the typed log stays where it was typed.
    std::filesystem::remove(db);
    SetUp();
    const std::string typedLog = (outside / "typed.log").string();
    // The lower-case имя still replaces the template's entry for Имя, so the field is fed from
    // column C alone. Skipping two rows passes over the header and number 2, leaving Клапан and
    // Насос, both short enough. They still arrive in upper case, since the template's field format
    // is not overridden.
    o = Import(book, {"--template", imp, "--map", "имя=C-COLFINISH", "--mode", "insert-all", "--skip-rows", "2",
                      "--error-log", typedLog});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.out, "processed 2, errors 0\n");
    EXPECT_EQ(Rows(), std::string(kBefore) + "3\tКЛАПАН\n4\tНАСОС\n");
    // The log file is expected even though this run had no errors.
    EXPECT_TRUE(std::filesystem::exists(typedLog));
    EXPECT_FALSE(std::filesystem::exists(movedLog));

    const std::string missing = dir.File("нет.imp");
    // The template is loaded before the database is opened, so the table keeps what the second run
    // left in it.
    o = Import(book, {"--template", missing});
    EXPECT_EQ(o.error, "Не удается прочитать файл шаблона \"" + missing + "\": файл не найден");
    EXPECT_EQ(Rows(), std::string(kBefore) + "3\tКЛАПАН\n4\tНАСОС\n");
}

TEST_F(ImportCommand, RefusedSettingsAndWholeFileFaultsWriteNothing) {
    const std::string book = Book({{7.0, std::string("Реле")}});
    const std::string missing = dir.File("нет.xls");
    struct Case {
        std::string book;
        std::vector<std::string> options;
        std::string message;
    };
    // The cases mix refusals by the command line with refusals by the engine. "-1" fails the
    // digits-only test, while "0" is a valid number but below the minimum of 1 for --commit, so
    // the two messages differ. An empty message asks only for some error text, without fixing its
    // wording.
    const Case cases[] = {
        {book, {"--map", "Номер=A1", "--mode", "update"}, "Ключевые колонки не определены"},
        {book, {"--map", "Номер=A1", "--mode", "delete", "--key", "Код"}, "Ключевая колонка Код не найдена"},
        {book, {"--map", "Вес=A1"}, "Поле Вес не найдено"},
        {missing, {"--map", "Номер=A1"}, "Файл " + missing + " не существует"},
        {book, {"--map", "Номер=A1-B2"}, ""},   // the reader's range message
        {book, {}, "--map FIELD=RANGE is required"},
        {book, {"--map", "Номер"}, "expected --map FIELD=RANGE, not \"Номер\""},
        {book, {"--map", "Номер=A1", "--mode", "replace"}, "unknown --mode replace"},
        {book, {"--map", "Номер=A1", "--commit", "0"}, "--commit needs a number above 0, not \"0\""},
        {book, {"--map", "Номер=A1", "--skip-rows", "-1"}, "--skip-rows needs a number, not \"-1\""},
        {book, {"--map", "Номер=A1", "--sheet", "1"}, "unknown option --sheet"},
    };
    for (const Case& c : cases) {
        const Outcome o = Import(c.book, c.options);
        EXPECT_EQ(o.code, 1) << c.message;
        EXPECT_EQ(o.out, "") << c.message;
        if (c.message.empty()) EXPECT_NE(o.error, "");
        else EXPECT_EQ(o.error, c.message);
        // The database is not rebuilt between cases: every refusal must leave the two starting
        // rows untouched, so the next case can use the same file.
        EXPECT_EQ(Rows(), kBefore) << c.message;
    }
    EXPECT_THAT(RunCommand(runImport, {db, "Нет", book, "--map", "Номер=A1"}).error, HasSubstr("Нет"));
}

TEST(ImportCommandTable, IsListed) {
    bool found = false;
    // Name and function must match in the same entry, so a command listed as import but bound to
    // another function fails the test.
    for (const Command& c : commands()) found |= c.name == "import" && c.run == runImport;
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace kvarnis::tools
