// The table commands end to end on database files in a temporary folder:
// create-table, insert from CSV in one transaction, dump in index order,
// schema, copy, rename, empty and drop, with the engine's messages.

#include "tools/table_edit_commands.h"

#include <gmock/gmock.h>

#include <fstream>
#include <string>
#include <vector>

#include "dbengine/storage/storage_test_support.h"
#include "tools/command.h"
#include "tools/command_test_support.h"
#include "tools/csv_insert_command.h"
#include "tools/db_commands.h"
#include "tools/cursor_dump.h"
#include "tools/schema_commands.h"
#include "tools/table_commands.h"

namespace kvarnis::tools {
namespace {

using ::testing::HasSubstr;

// A database with the table Приборы: an auto-increment key, a required
// unique name, a date, a price with a lower bound and a memo.
class TableCommands : public ::testing::Test {
  protected:
    // Runs before each test of the fixture, so every test starts with its own new database and an
    // empty table.
    void SetUp() override {
        Make(db);
        const Outcome created = RunCommand(
            runCreateTable,
            {db, "Приборы", "--field", "Код:AUTOINC", "--field", "Имя:VARCHAR:20:required",
             "--field", "Поверка:DATE", "--field", "Цена:CURRENCY:min=0", "--field", "Заметка:MEMO",
             "--index", "ПоИмени:Имя:unique", "--index", "ПоЦене:Цена DESC,Имя"});
        // The error text is compared before the output, so that a failed create shows its message
        // and not just a missing line.
        ASSERT_EQ(created.error, "");
        ASSERT_EQ(created.out, "created table Приборы: 5 fields, 2 indexes\n");
    }
    void Make(const std::string& file) { ASSERT_EQ(RunCommand(runDbCreate, {file}).code, 0); }
    // The counter gives each call its own file, rows0.csv, rows1.csv and so on. Binary mode keeps
    // the line ends exactly as the test wrote them, and the temporary stream closes the file
    // before the path is returned.
    std::string Csv(const std::string& text) {
        const std::string path = dir.File("rows" + std::to_string(csvCount++) + ".csv");
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    Outcome Insert(const std::string& text) {
        return RunCommand(runInsert, {db, "Приборы", "--csv", Csv(text)});
    }
    // Uses EXPECT because the ASSERT macros need a function that returns void.
    std::string Dump(const std::string& file, const std::string& table, const std::string& index) {
        const Outcome o = RunCommand(runCursorDump, {file, table, "--index", index});
        EXPECT_EQ(o.error, "");
        return o.out;
    }

    // Must be declared before db, whose initializer already asks it for a path.
    engine::TempFolder dir;
    std::string db = dir.File("work.db");
    int csvCount = 0;
};

// Leaves out Код so that the counter fills it. The rows cover a comma and doubled quotes inside a
// quoted value, a line break inside one, and empty values that become null.
const char kRows[] =
    "Имя,Поверка,Цена,Заметка\r\n"
    "Манометр,2024-03-01,12.5,\"давление, \"\"МПа\"\"\"\r\n"
    "Датчик,,7,\"две\nстроки\"\r\n"
    "Термометр,2023-12-31,,\r\n";

// The expected dump of kRows by name. Код shows the order of insertion, so Датчик, the second row
// of the file, comes first here with 2. Other tests use this text to show that a table is
// unchanged or was copied in full.
const char kByName[] =
    "Код\tИмя\tПоверка\tЦена\tЗаметка\n"
    "2\tДатчик\tNULL\t7\tдве\\nстроки\n"
    "1\tМанометр\t2024-03-01\t12.5\tдавление, \"МПа\"\n"
    "3\tТермометр\t2023-12-31\tNULL\tNULL\n";

TEST_F(TableCommands, CreateInsertDumpInIndexOrderAndSchema) {
    const Outcome inserted = Insert(kRows);
    ASSERT_EQ(inserted.error, "");
    EXPECT_EQ(inserted.out, "inserted 3 records into Приборы\n");
    // The index was created as ПоИмени and is asked for in lower case, so this also checks that
    // index names ignore letter case.
    EXPECT_EQ(Dump(db, "Приборы", "поимени"), kByName);
    // dump hands an index order over; its CSV form quotes what needs it.
    EXPECT_EQ(RunCommand(runDump, {db, "Приборы", "--csv", "--index", "ПоЦене"}).out,
              "Код,Имя,Поверка,Цена,Заметка\r\n"
              "1,Манометр,2024-03-01,12.5,\"давление, \"\"МПа\"\"\"\r\n"
              "2,Датчик,,7,\"две\nстроки\"\r\n"
              "3,Термометр,2023-12-31,,\r\n");
    // An unknown index must be an error and not a dump in some other order.
    EXPECT_EQ(RunCommand(runCursorDump, {db, "Приборы", "--index", "Нет"}).error,
              "table Приборы has no index Нет");

    const Outcome schema = RunCommand(runSchema, {db, "--password", ""});
    ASSERT_EQ(schema.error, "");
    // Shows what the create step made of the short definitions: required, min=0 and the unique
    // index each reappear as a constraint with a generated name, and index columns given without
    // SIZE are listed with SIZE=20.
    EXPECT_EQ(schema.out,
              "table Приборы\n"
              "  field Код AUTOINC autoinc increment=1 initial=0 min=0 max=9223372036854775807 "
              "cycled=no\n"
              "  field Имя STRING(20) not null\n"
              "  field Поверка DATE\n"
              "  field Цена CURRENCY min=0\n"
              "  field Заметка MEMO\n"
              "  index ПоИмени (Имя SIZE=20) unique\n"
              "  index ПоЦене (Цена DESC SIZE=20, Имя SIZE=20)\n"
              "  constraint $C_NotNull$Приборы$Имя not null Имя\n"
              "  constraint $C_Check$Приборы$Цена check Цена min=0\n"
              "  constraint C_Unique$Имя unique (Имя)\n");
}

// Three good rows go in first, so that each refused file can be checked against a table that has
// contents to lose.
TEST_F(TableCommands, FailingRowRollsBackTheWholeFile) {
    ASSERT_EQ(Insert(kRows).error, "");
    struct Case {
        const char* csv;
        const char* error;
    };
    const Case cases[] = {
        {"Имя,Цена\nНовый,1\nманометр,2\nМанометр,3\n",
         "line 4: Constraint unique 'C_Unique$Имя' violated. Duplicate found."},
        {"Имя,Цена\nНовый,1\nЕщё,abc\n",
         "line 3: field Цена: 'abc' is not a valid floating point value"},
        {"Имя,Цена\nНовый,\"1\n2\"\n",
         "line 2: field Цена: '1\\n2' is not a valid floating point value"},
        {"Имя,Цена\nНовый,-1\n",
         "line 2: Constraint '$C_Check$Приборы$Цена' violated. Value in field 'Цена' "
         "cannot be lower than"},
        {"Имя,Цена\nНовый,1\n,5\n",
         "line 3: Constraint '$C_NotNull$Приборы$Имя' violated. Value in field 'Имя' cannot be "
         "null"},
        {"Имя,Поверка\nНовый,2024-13-01\n",
         "line 2: field Поверка: '2024-13-01' is not a valid date"},
        {"Имя\nДвадцать один символ!\n",
         "line 2: field Имя: text of 21 characters does not fit a field of size 20"},
        {"Имя,Цена\nНовый\n", "line 2: 1 values for 2 fields"},
        {"Имя,Вес\nНовый,1\n", "line 1: table Приборы has no field \"Вес\""},
        {"Имя,Заметка\nНовый,ok\nЕщё,\"open\n", "line 3: quoted field is not closed"},
    };
    for (const Case& c : cases) {
        // Adds the CSV text to any failure below, which tells the cases of the loop apart.
        SCOPED_TRACE(c.csv);
        const Outcome o = Insert(c.csv);
        EXPECT_EQ(o.code, 1);
        EXPECT_THAT(o.error, HasSubstr(c.error));
        // Compared after every case and not once at the end, so that a file leaving rows behind is
        // caught at its own case.
        EXPECT_EQ(Dump(db, "Приборы", "ПоИмени"), kByName);
    }
    // The refused files took no auto-increment values either.
    ASSERT_EQ(Insert("Имя\nНовый\n").error, "");
    // The first three rows took 1 to 3. A 4 here means that the rows rolled back in between gave
    // their numbers back.
    EXPECT_THAT(Dump(db, "Приборы", "ПоИмени"), HasSubstr("\n4\tНовый\tNULL\tNULL\tNULL\n"));
}

TEST_F(TableCommands, CreateTableChecks) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The refusals come from different stages. An unknown type and a bad maximum fail while the
    // text is parsed. A VARCHAR without a size parses and is refused later as STRING(0), and so is
    // an index on a field that does not exist, since the index parser does not see the fields.
    const Case cases[] = {
        {{db, "Приборы", "--field", "А:INTEGER"},
         "table Приборы already exists (--overwrite replaces it)"},
        {{db, "Т", "--field", "А:VARCHAR"}, "Cannot create table 'Т' with field: А STRING(0)"},
        {{db, "Т", "--field", "А:NUMBERS"}, "field А: unknown type NUMBERS"},
        {{db, "Т", "--field", "А:INTEGER", "--index", "И:Б"}, "Cannot find index field 'Б'"},
        {{db, "Т", "--field", "А:INTEGER:max=x"}, "field А: maximum x is not a value of its type"},
        {{db, "Т"}, "Error creating table - no fields were specified"},
        {{db, " ", "--field", "А:INTEGER"}, "Missing TableName property"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Looks for a part of the message, so text around it does not matter.
        EXPECT_THAT(RunCommand(runCreateTable, c.args).error, HasSubstr(c.error));
    }
    // Replacing on request; a time default keeps its colons.
    const Outcome replaced = RunCommand(
        runCreateTable, {db, "Приборы", "--overwrite", "--field", "Смена:TIME:default=08:30:00"});
    ASSERT_EQ(replaced.error, "");
    // The full time in the schema proves that the pieces "08", "30" and "00" were joined again
    // after the split at ":".
    EXPECT_THAT(RunCommand(runSchema, {db, "Приборы"}).out,
                HasSubstr("  field Смена TIME default=08:30:00\n"));
}

TEST_F(TableCommands, CopyTableIntoAnotherFileAndUnderAnotherName) {
    ASSERT_EQ(Insert(kRows).error, "");
    const std::string other = dir.File("other.db");
    // The copy command does not create the destination: a file that does not exist is refused, so
    // an empty database has to be there first.
    Make(other);

    const Outcome copied = RunCommand(runCopyTable, {db, "Приборы", other});
    ASSERT_EQ(copied.error, "");
    EXPECT_EQ(copied.code, 0);
    EXPECT_EQ(copied.out, "copied 3 records of Приборы to Приборы in " + other + "\n");
    // Dumping through the index checks the records and the copied index at once.
    EXPECT_EQ(Dump(other, "Приборы", "ПоИмени"), kByName);
    // Comparing the whole schema text covers fields, indexes and constraints without listing them
    // again.
    EXPECT_EQ(RunCommand(runSchema, {other}).out, RunCommand(runSchema, {db}).out);

    // The copy made above is now in the way, and without --overwrite it must stay.
    EXPECT_THAT(RunCommand(runCopyTable, {db, "Приборы", other}).error,
                HasSubstr("Table '" + other + ".Приборы' already exists"));
    // The new name differs from the old one in letter case alone, which still counts as the same
    // table.
    EXPECT_THAT(RunCommand(runCopyTable, {db, "Приборы", db, "--as", "ПРИБОРЫ"}).error,
                HasSubstr("Cannot copy table '" + db + ".Приборы' into it self"));

    ASSERT_EQ(RunCommand(runCopyTable, {db, "Приборы", db, "--as", "Запас", "--no-indexes"}).error,
              "");
    const std::string schema = RunCommand(runSchema, {db, "Запас"}).out;
    // The word "index" must not occur at all, while the not-null constraint is still there and now
    // carries the new table's name.
    EXPECT_THAT(schema, Not(HasSubstr("index")));
    EXPECT_THAT(schema, HasSubstr("  constraint $C_NotNull$Запас$Имя not null Имя\n"));
    // The same copy that was refused above goes through once --overwrite is given.
    ASSERT_EQ(
        RunCommand(runCopyTable, {db, "Приборы", other, "--overwrite", "--as", "Приборы"}).error,
        "");
}

TEST_F(TableCommands, RenameEmptyAndDrop) {
    ASSERT_EQ(Insert(kRows).error, "");
    // A second table in the same file serves as the occupied name and later as the one to rename,
    // empty and drop.
    ASSERT_EQ(RunCommand(runCopyTable, {db, "Приборы", db, "--as", "Запас"}).error, "");

    // These three refusals come before the successful rename, while Запас still exists and can
    // stand in the way.
    EXPECT_THAT(RunCommand(runRenameTable, {db, "Приборы", "Запас"}).error,
                HasSubstr("Table Запас already exists"));
    EXPECT_THAT(RunCommand(runRenameTable, {db, "Приборы", "Приборы"}).error,
                HasSubstr("Cannot rename table 'Приборы' into itself"));
    EXPECT_THAT(RunCommand(runRenameTable, {db, "Нет", "Да"}).error,
                HasSubstr("Table 'Нет' not found"));
    ASSERT_EQ(RunCommand(runRenameTable, {db, "Запас", "Резерв"}).out,
              "renamed table Запас to Резерв\n");
    // After the rename, records and index must be reachable under the new name.
    EXPECT_EQ(Dump(db, "Резерв", "ПоИмени"), kByName);

    ASSERT_EQ(RunCommand(runEmptyTable, {db, "Резерв"}).out, "emptied table Резерв\n");
    // An emptied table keeps its structure: the dump still finds the index and prints the header
    // line alone.
    EXPECT_EQ(Dump(db, "Резерв", "ПоИмени"), "Код\tИмя\tПоверка\tЦена\tЗаметка\n");
    ASSERT_EQ(Insert("Имя\nПервый\n").error, "");  // the other table keeps its counter
    ASSERT_EQ(RunCommand(runInsert, {db, "Резерв", "--csv", Csv("Имя\nПервый\n")}).error, "");
    // Emptying also restarts the counter: the table held numbers 1 to 3, and the next record gets
    // 1 again.
    EXPECT_THAT(Dump(db, "Резерв", "ПоИмени"), HasSubstr("\n1\tПервый\t"));

    ASSERT_EQ(RunCommand(runDropTable, {db, "Резерв"}).out, "dropped table Резерв\n");
    // Once dropped, the name must be unknown to later commands, both for a second drop and for
    // emptying.
    EXPECT_THAT(RunCommand(runDropTable, {db, "Резерв"}).error,
                HasSubstr("Table 'Резерв' not found"));
    EXPECT_THAT(RunCommand(runEmptyTable, {db, "Резерв"}).error,
                HasSubstr("Table 'Резерв' not found"));
    // Called without a table name, the schema lists the whole database, so a leftover of the
    // dropped table would show up here.
    EXPECT_THAT(RunCommand(runSchema, {db}).out, Not(HasSubstr("Резерв")));
}

// The other tests call the run functions directly, so this one checks that the commands can also
// be found by name in the program's command list.
TEST(TableCommandTable, ListsTheTableCommands) {
    for (const char* name : {"schema", "create-table", "insert", "copy-table", "rename-table",
                             "empty-table", "drop-table"}) {
        bool found = false;
        for (const Command& c : commands()) found |= c.name == name;
        // EXPECT lets the loop go on, so one run reports every name that is missing.
        EXPECT_TRUE(found) << name;
    }
}

}  // namespace
}  // namespace kvarnis::tools
