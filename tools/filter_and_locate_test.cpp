// kvarnis-db dump --filter and locate on a small table with nulls, Cyrillic
// names in two cases, texts with LIKE's wildcard characters, dates and a memo.

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dbengine/storage/storage_test_support.h"
#include "tools/command.h"
#include "tools/command_test_support.h"
#include "tools/csv_insert_command.h"
#include "tools/db_commands.h"
#include "tools/locate_command.h"
#include "tools/table_commands.h"
#include "tools/table_edit_commands.h"

namespace kvarnis::tools {
namespace {

using ::testing::HasSubstr;

const char kHeader[] = "Номер\tИмя\tМарка\tПоверка\tЗаметка\n";
const char* const kLines[] = {
    "1\tМанометр\tМП-100\t2024-03-01\tдавление\n", "2\tманометр\tДМ_2\t2023-12-31\tNULL\n",
    "3\tДатчик\t10%\tNULL\tдве\\nстроки\n",        "4\tNULL\tabc\t2024-01-15\tNULL\n",
    "5\tТермометр\tabcd\t2025-06-30\tNULL\n",
};

// The table Приборы with a descending index on Имя that orders the rows
// 5, 1, 2, 3, 4, apart from their physical order 1..5.
class FilterAndLocate : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RunCommand(runDbCreate, {db}).code, 0);
        ASSERT_EQ(RunCommand(runCreateTable, {db, "Приборы", "--field", "Номер:INTEGER", "--field",
                                              "Имя:VARCHAR:20", "--field", "Марка:VARCHAR:10",
                                              "--field", "Поверка:DATE", "--field", "Заметка:MEMO",
                                              "--index", "ПоИмени:Имя DESC"})
                      .error,
                  "");
        const std::string csv = dir.File("rows.csv");
        std::ofstream(csv, std::ios::binary) << "Номер,Имя,Марка,Поверка,Заметка\n"
                                                "1,Манометр,МП-100,2024-03-01,давление\n"
                                                "2,манометр,ДМ_2,2023-12-31,\n"
                                                "3,Датчик,10%,,\"две\nстроки\"\n"
                                                "4,,abc,2024-01-15,\n"
                                                "5,Термометр,abcd,2025-06-30,\n";
        ASSERT_EQ(RunCommand(runInsert, {db, "Приборы", "--csv", csv}).error, "");
    }

    // The numbers of the rows dump shows with `filter` and `more` options,
    // after checking the header.
    std::string Numbers(const std::string& filter, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {db, "Приборы", "--filter", filter};
        args.insert(args.end(), more.begin(), more.end());
        const Outcome o = RunCommand(runDump, args);
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.code, 0);
        std::istringstream lines(o.out);
        std::string line, numbers;
        std::getline(lines, line);
        EXPECT_EQ(line + "\n", kHeader);
        while (std::getline(lines, line)) {
            if (!numbers.empty()) numbers += ' ';
            numbers += line.substr(0, line.find('\t'));
        }
        return numbers;
    }

    Outcome Locate(std::vector<std::string> args) {
        args.insert(args.begin(), {db, "Приборы"});
        return RunCommand(runLocate, args);
    }

    engine::TempFolder dir;
    std::string db = dir.File("work.db");
};

TEST_F(FilterAndLocate, FilterShowsExactlyTheAcceptedRows) {
    struct Case {
        const char* filter;
        std::vector<std::string> options;
        const char* numbers;
    };
    const Case cases[] = {
        // Nulls: an empty text is null; a comparison with a date constant
        // sorts null first, so NOT of it holds for the null date.
        {"Имя IS NULL", {}, "4"},
        {"Имя = ''", {}, "4"},
        {"Имя <> ''", {}, "1 2 3 5"},
        {"Поверка IS NOT NULL AND Номер > 3", {}, "4 5"},
        {"NOT (Поверка > DATE '2024-01-01')", {}, "2 3"},
        {"Номер > 3 OR Имя IS NULL", {}, "4 5"},
        // Dates.
        {"Поверка >= DATE '2024-01-01' AND Поверка < DATE '2025-01-01'", {}, "1 4"},
        {"Поверка BETWEEN DATE '2023-12-31' AND DATE '2024-01-15'", {}, "2 4"},
        // LIKE: % any run, _ one character, an escaped % itself.
        {"Марка LIKE 'abc%'", {}, "4 5"},
        {"Марка LIKE 'a_c_'", {}, "5"},
        {"Марка LIKE '_'", {}, ""},
        {"Марка LIKE '10!%' ESCAPE '!'", {}, "3"},
        {"Марка LIKE 'ДМ!_%' ESCAPE '!'", {}, "2"},
        {"Марка NOT LIKE '%a%'", {}, "1 2 3"},
        {"Заметка LIKE '%строки'", {}, "3"},
        // Cyrillic texts in both cases.
        {"Имя = 'манометр'", {}, "2"},
        {"Имя = 'манометр'", {"--nocase"}, "1 2"},
        {"Имя LIKE 'МАНО%'", {"--nocase"}, "1 2"},
        {"Имя IN ('датчик', 'ТЕРМОМЕТР')", {}, "3 5"},
        // A trailing * compares the beginning unless --no-partial.
        {"Имя = 'Ман*'", {}, "1"},
        {"Имя = 'ман*'", {"--nocase"}, "1 2"},
        {"Имя = 'Ман*'", {"--no-partial"}, ""},
        // In index order: Имя descending by the locale collation (lower case
        // before upper), null last.
        {"Номер <> 3", {"--index", "ПоИмени"}, "5 1 2 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(Numbers(c.filter, c.options), c.numbers);
    }
}

TEST_F(FilterAndLocate, FilterWritesWholeRowsInEitherFormat) {
    EXPECT_EQ(RunCommand(runDump, {db, "Приборы", "--filter", "Номер IN (3, 1)"}).out,
              std::string(kHeader) + kLines[0] + kLines[2]);
    EXPECT_EQ(RunCommand(runDump, {db, "Приборы", "--csv", "--filter", "Заметка IS NOT NULL",
                                   "--index", "ПоИмени"})
                  .out,
              "Номер,Имя,Марка,Поверка,Заметка\r\n"
              "1,Манометр,МП-100,2024-03-01,давление\r\n"
              "3,Датчик,10%,,\"две\nстроки\"\r\n");
}

TEST_F(FilterAndLocate, BadFilterFailsWithTheEngineMessageAndPrintsNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--filter", "Вес = 1"}, "Field 'Вес' not found - Native error: 30081"},
        {{"--filter", "Номер +"}, "Unexpected end of SQL command found at line 1, column 8"},
        {{"--filter", "Номер 5"},
         "Boolean expression expected, but '5' found at line 1, column 7 - Native error: 30066"},
        {{"--filter", "Имя = 'open"}, "Unterminated string at line 1, column 7"},
        {{"--filter", "Имя LIKE 'a' ESCAPE 'ab'"},
         "Invalid escape character length (should be a single character)"},
        {{"--filter", "  "}, "Blank SQL command"},
        {{"--filter", "Номер = 1", "--index", "Нет"}, "table Приборы has no index Нет"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = {db, "Приборы"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = RunCommand(runDump, args);
        EXPECT_EQ(o.code, 1);
        EXPECT_THAT(o.error, HasSubstr(c.error));
        EXPECT_EQ(o.out, "");
    }
    const Outcome lone = RunCommand(runDump, {db, "Приборы", "--nocase"});
    EXPECT_EQ(lone.error, "--nocase and --no-partial go with --filter");
}

TEST_F(FilterAndLocate, LocateFindsTheFirstMatchingRecord) {
    struct Case {
        std::vector<std::string> args;
        const char* line;  // nullptr: not found
    };
    const Case cases[] = {
        {{"Имя=Датчик"}, kLines[2]},
        {{"Имя=датчик"}, nullptr},
        {{"Имя=датчик", "--nocase"}, kLines[2]},
        {{"Имя=Ман"}, nullptr},
        {{"Имя=Ман", "--partial"}, kLines[0]},
        {{"Имя=ман", "--partial"}, kLines[1]},
        {{"--partial", "--nocase", "Имя=ман"}, kLines[0]},
        {{"Имя="}, kLines[3]},
        {{"Поверка=2023-12-31"}, kLines[1]},
        {{"Поверка="}, kLines[2]},
        {{"Номер=5"}, kLines[4]},
        {{"Номер=6"}, nullptr},
        {{"имя=МАНОМЕТР", "Марка=дм_2", "--nocase"}, kLines[1]},
        {{"Имя=Манометр", "Марка=ДМ_2"}, nullptr},
        {{"Марка=10%"}, kLines[2]},
        {{"Заметка=давление"}, kLines[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Outcome o = Locate(c.args);
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.code, c.line ? 0 : 1);
        EXPECT_EQ(o.out, c.line ? c.line : "not found\n");
    }
    EXPECT_EQ(Locate({"Марка=МП-100", "--csv"}).out, "1,Манометр,МП-100,2024-03-01,давление\r\n");
}

TEST_F(FilterAndLocate, LocateRefusesUnknownFieldsAndValuesOfTheWrongForm) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"Вес=1"}, "Field 'Вес' not found - Native error: 30081"},
        {{"Номер=пять"}, "field Номер: 'пять' is not a valid integer value"},
        {{"Поверка=2024-13-01"}, "field Поверка: '2024-13-01' is not a valid date"},
        {{"Марка=слишком длинное"},
         "field Марка: text of 15 characters does not fit a field of size 10"},
        {{"Имя"}, "expected FIELD=VALUE, not \"Имя\""},
        {{"=1"}, "expected FIELD=VALUE, not \"=1\""},
        {{}, "missing arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const Outcome o = Locate(c.args);
        EXPECT_EQ(o.code, 1);
        EXPECT_THAT(o.error, HasSubstr(c.error));
        EXPECT_EQ(o.out, "");
    }
    bool listed = false;
    for (const Command& c : commands()) listed |= c.name == "locate" && c.run == runLocate;
    EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace kvarnis::tools
