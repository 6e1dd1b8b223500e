#include "import/engine/qimport_xls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <variant>

#include "import/engine/value_conversion.h"
#include "import/xls/biff_test_builder.h"
#include "import/xls/xls_error.h"
#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"

namespace kvarnis::import {
namespace {

using namespace kvarnis::import::testing;
using dataset::TFieldValue;
using dataset::TMemoryDataSet;

struct DateCell {
    double serial;
};
using CellValue = std::variant<double, std::string, DateCell>;
struct Cell {
    unsigned row, col;
    CellValue value;
};

// One-sheet BIFF8 workbook "Sheet1": strings in the SST, dates as numbers in
// an XF of the built-in date format 14.
Bytes bookBytes(const std::vector<Cell>& cells) {
    std::vector<std::string> strings;
    for (const Cell& c : cells)
        if (const auto* s = std::get_if<std::string>(&c.value)) strings.push_back(*s);
    Bytes sst;
    for (const std::string& s : strings) {
        const std::u16string u = os::utf8ToUtf16(s);
        const Bytes b = str16(u);
        sst.insert(sst.end(), b.begin(), b.end());
    }
    StreamBuilder s;
    s.bof(0x0005).xf(0).xf(14).boundSheet("Sheet1");
    s.sst(static_cast<std::uint32_t>(strings.size()), sst).eof();
    s.bof(0x0010);
    std::uint32_t next = 0;
    for (const Cell& c : cells) {
        if (const auto* d = std::get_if<double>(&c.value)) s.number(c.row, c.col, *d);
        else if (const auto* t = std::get_if<DateCell>(&c.value)) s.number(c.row, c.col, t->serial, 1);
        else s.labelSst(c.row, c.col, next++);
    }
    s.eof();
    return s.bytes();
}

// Cells of column `col` from row 0 down.
std::vector<Cell> column(unsigned col, const std::vector<CellValue>& values) {
    std::vector<Cell> out;
    for (unsigned r = 0; r < values.size(); ++r) out.push_back({r, col, values[r]});
    return out;
}

std::vector<Cell> join(std::initializer_list<std::vector<Cell>> parts) {
    std::vector<Cell> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class Import : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("kvarnis_import_" + std::to_string(::getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        table_.FieldDefs().Add("ID", dataset::ftInteger);
        table_.FieldDefs().Add("NAME", dataset::ftString, 10);
        table_.FieldDefs().Add("PRICE", dataset::ftFloat);
        table_.FieldDefs().Add("DAY", dataset::ftDate);
        table_.FieldDefs().Add("OK", dataset::ftBoolean);
        imp_.DataSet = &table_;
        imp_.Formats.DecimalSeparator = ',';
        imp_.Formats.ThousandSeparator = ' ';
        imp_.Formats.DateSeparator = '.';
        imp_.Formats.TimeSeparator = ':';
        imp_.Formats.ShortDateFormat = "dd.mm.yyyy";
        imp_.Formats.ShortTimeFormat = "hh:nn";
        imp_.Formats.LongTimeFormat = "hh:nn:ss";
        imp_.AddType = qatAppend;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void book(const std::vector<Cell>& cells, const char* name = "book.xls") {
        const Bytes b = bookBytes(cells);
        writeFile(name, b);
        imp_.FileName = (dir_ / name).string();
    }
    void writeFile(const char* name, const Bytes& b) {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // The stored rows as "ID|NAME|PRICE|DAY|OK" texts (null shown as "-").
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int i = 0; i < table_.StoredRowCount(); ++i) {
            std::string line;
            for (const TFieldValue& v : table_.StoredRow(i)) {
                if (!line.empty()) line += '|';
                if (v.IsNull()) line += '-';
                else if (v.kind() == TFieldValue::Kind::String) line += os::ansiToUtf8(v.String());
                else if (v.kind() == TFieldValue::Kind::Integer) line += std::to_string(v.Integer());
                else if (v.kind() == TFieldValue::Kind::Boolean) line += v.Boolean() ? "T" : "F";
                else {
                    std::ostringstream s;
                    s << v.Number();
                    line += s.str();
                }
            }
            out.push_back(line);
        }
        return out;
    }
    std::string readLog(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir_;
    TMemoryDataSet table_{"Table1"};
    TQImport2XLS imp_;
};

using Rows = std::vector<std::string>;

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EQImportError& e) {
        return std::string("EQImportError: ") + e.what();
    } catch (const ExlsFileError& e) {
        return std::string("ExlsFileError: ") + e.what();
    }
    return "(no error)";
}

TEST_F(Import, SettingChecks) {
    book(column(0, {1.0}));
    struct Case {
        std::function<void(TQImport2XLS&)> change;
        std::string message;
    };
    const std::string missing = (dir_ / "nope.xls").string();
    const Case cases[] = {
        {[](auto& i) { i.DataSet = nullptr; }, "Свойство DataSet не определено"},
        {[](auto& i) { i.FileName.clear(); }, "Не задано имя файла"},
        {[&](auto& i) { i.FileName = missing; }, "Файл " + missing + " не существует"},
        {[](auto& i) { i.Map.clear(); }, "Свойство Map не заполнено"},
        {[](auto& i) { i.Map = {"ID=A1-A1", "NOPE=B1"}; }, "Поле NOPE не найдено"},
        {[](auto& i) { i.ImportMode = qimInsertNew; }, "Ключевые колонки не определены"},
        {[](auto& i) { i.ImportMode = qimDelete; i.KeyColumns = {"KEY"}; }, "Ключевая колонка KEY не найдена"},
    };
    for (const Case& c : cases) {
        TQImport2XLS imp;
        imp.DataSet = &table_;
        imp.FileName = imp_.FileName;
        imp.Map = {"ID=A1-A1"};
        c.change(imp);
        EXPECT_EQ(errorOf([&] { imp.Execute(); }), "EQImportError: " + c.message);
    }
    EXPECT_EQ(table_.StoredRowCount(), 0);
}

TEST_F(Import, RowCountsOfRangesAndImportRecCount) {
    book(join({column(0, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0}),
               column(1, {std::string("a"), std::string("b"), std::string("c"), std::string("d"), std::string("e"),
                          std::string("f"), std::string("g")})}));
    imp_.Map = {"ID=A1-A10", "NAME=B1-B7"};
    struct Case {
        TQImportRange range;
        int recCount;
        int rows;
    };
    for (const Case c : {Case{qirMax, 0, 10}, Case{qirMin, 0, 7}, Case{qirMax, 5, 5}, Case{qirMin, 9, 7}}) {
        TMemoryDataSet fresh;
        fresh.FieldDefs().Add("ID", dataset::ftInteger);
        fresh.FieldDefs().Add("NAME", dataset::ftString, 10);
        imp_.DataSet = &fresh;
        imp_.ImportRange = c.range;
        imp_.ImportRecCount = c.recCount;
        EXPECT_TRUE(imp_.Execute());
        EXPECT_EQ(fresh.StoredRowCount(), c.rows) << c.range << " " << c.recCount;
        EXPECT_EQ(imp_.ImportedRecs(), c.rows);
        EXPECT_EQ(imp_.TotalRecCount(), c.rows);
        if (c.rows == 10) {   // the shorter field gives "" past its end
            EXPECT_TRUE(fresh.StoredRow(9)[1].IsNull() || fresh.StoredRow(9)[1].String().empty());
        }
    }
}

TEST_F(Import, ModesWithKeys) {
    // Table: 1 a, 2 b. Source: 2 B2, 3 C3 (NAME is not a key).
    book(join({column(0, {2.0, 3.0}), column(1, {std::string("B2"), std::string("C3")})}));
    struct Case {
        TQImportMode mode;
        Rows expected;
    };
    const Case cases[] = {
        {qimInsertAll, {"1|a|-|-|-", "2|b|-|-|-", "2|B2|-|-|-", "3|C3|-|-|-"}},
        {qimInsertNew, {"1|a|-|-|-", "2|b|-|-|-", "3|C3|-|-|-"}},
        {qimUpdate, {"1|a|-|-|-", "2|B2|-|-|-"}},
        {qimUpdateOrInsert, {"1|a|-|-|-", "2|B2|-|-|-", "3|C3|-|-|-"}},
        {qimDelete, {"1|a|-|-|-"}},
        {qimDeleteOrInsert, {"1|a|-|-|-", "3|C3|-|-|-"}},
    };
    for (const Case& c : cases) {
        TMemoryDataSet t;
        t.FieldDefs().Add("ID", dataset::ftInteger);
        t.FieldDefs().Add("NAME", dataset::ftString, 10);
        t.FieldDefs().Add("PRICE", dataset::ftFloat);
        t.FieldDefs().Add("DAY", dataset::ftDate);
        t.FieldDefs().Add("OK", dataset::ftBoolean);
        t.AddRow({TFieldValue(1), TFieldValue("a")});
        t.AddRow({TFieldValue(2), TFieldValue("b")});
        table_.Close();
        imp_.DataSet = &t;
        imp_.Map = {"ID=A1-A2", "NAME=B1-B2"};
        imp_.ImportMode = c.mode;
        imp_.KeyColumns = {"ID"};
        int records = 0;
        imp_.OnImportRecord = [&] { ++records; };
        imp_.Execute();
        std::vector<std::string> got;
        for (int i = 0; i < t.StoredRowCount(); ++i) {
            std::string line;
            for (const TFieldValue& v : t.StoredRow(i)) {
                if (!line.empty()) line += '|';
                line += v.IsNull() ? "-" : v.kind() == TFieldValue::Kind::String ? v.String() : std::to_string(v.Integer());
            }
            got.push_back(line);
        }
        EXPECT_EQ(got, c.expected) << c.mode;
        // Every source row is processed and reported, whether or not it changed the table.
        EXPECT_EQ(imp_.ImportedRecs(), 2) << c.mode;
        EXPECT_EQ(records, 2) << c.mode;
        EXPECT_EQ(imp_.ErrorCount(), 0) << c.mode;
    }
}

TEST_F(Import, KeySearchIgnoresCaseAndDuplicatesAreRefused) {
    table_.AddRow({TFieldValue(1), TFieldValue("Alpha"), TFieldValue(1.5)});
    book(join({column(0, {std::string("beta"), std::string("ALPHA"), std::string("gamma")}),
               column(1, {std::string("1,5"), std::string("9"), std::string("2")})}));
    imp_.Map = {"NAME=A1-A3", "PRICE=B1-B3"};
    imp_.ImportMode = qimUpdateOrInsert;
    imp_.KeyColumns = {"NAME"};
    imp_.AllowDuplicates = false;   // "beta 1,5" has the PRICE of Alpha: a duplicate
    imp_.Execute();
    EXPECT_EQ(rows(), Rows({"1|ALPHA|9|-|-", "-|gamma|2|-|-"}));
    EXPECT_EQ(imp_.ImportedRecs(), 3);
}

TEST_F(Import, SeparatorsNullsAndBooleans) {
    imp_.Formats.NullValues = {"Null", "-"};
    imp_.Formats.BooleanTrue = {"True", "да"};
    imp_.Formats.BooleanFalse = {"False"};
    for (std::string& s : imp_.Formats.BooleanTrue) s = os::utf8ToAnsi(s);
    book(join({column(0, {std::string("1 234,56"), std::string("NULL"), std::string("True"), std::string("-")}),
               column(1, {std::string("1 234,56"), std::string("1.5"), std::string("null"), 7.25}),
               column(2, {std::string("True"), std::string("true"), std::string("yes"), std::string("да")})}));
    imp_.Map = {"ID=A1-A4", "PRICE=B1-B4", "OK=C1-C4"};
    imp_.Execute();
    EXPECT_EQ(rows(), Rows({"1234|-|1234.56|-|T", "-|-|1.5|-|T", "1|-|-|-|F", "-|-|7.25|-|T"}));
    EXPECT_EQ(imp_.ErrorCount(), 0);
}

TEST_F(Import, DateForms) {
    const double jan2008 = *encodeDateTime(2008, 1, 1);
    book(column(0, {DateCell{jan2008}, std::string("01.01.2008"), 39448.0, std::string("abc"), std::string("20080101")}));
    imp_.Map = {"DAY=A1-A5", "NAME=A1-A5"};
    std::vector<std::string> fieldErrors;
    imp_.OnImportErrorAdv = [&](const std::string& line) { fieldErrors.push_back(line); };
    imp_.ErrorLog = true;
    imp_.ErrorLogFileName = (dir_ / "dates.log").string();
    imp_.Execute();
    // The date cell's text is made with the run's own short date format.
    EXPECT_EQ(rows(), Rows({"-|01.01.2008|-|39448|-", "-|01.01.2008|-|39448|-", "-|39448|-|39448|-", "-|abc|-|-|-",
                            "-|20080101|-|-|-"}));
    ASSERT_EQ(fieldErrors.size(), 2u);
    EXPECT_TRUE(fieldErrors[0].ends_with(" - Стр. 4: Неверный формат даты \"abc\"")) << fieldErrors[0];
    EXPECT_TRUE(fieldErrors[1].ends_with(" - Стр. 5: Неверный формат даты \"20080101\"")) << fieldErrors[1];
    EXPECT_EQ(imp_.ErrorCount(), 0);   // field errors are not row errors: the rows are posted
    EXPECT_NE(readLog("dates.log").find("Стр. 4: Неверный формат даты \"abc\"\r\n"), std::string::npos);
}

TEST_F(Import, DecimalSeparatorOfTheRunMakesCellTexts) {
    book(column(0, {1.5, 2.25}));
    imp_.Map = {"NAME=A1-A2", "PRICE=A1-A2"};
    imp_.Formats.DecimalSeparator = '.';
    const char saved = os::regionalSettings().decimalSeparator;
    imp_.Execute();
    EXPECT_EQ(rows(), Rows({"-|1.5|1.5|-|-", "-|2.25|2.25|-|-"}));
    EXPECT_EQ(os::regionalSettings().decimalSeparator, saved);   // the process-wide settings stay
}

TEST_F(Import, GeneratorsConstantsAndNullToDefault) {
    book(join({column(0, {5.0, 5.0, 5.0}), column(1, {std::string("-"), std::string("x"), std::string("-")})}));
    imp_.Map = {"ID=A1-A3", "NAME=B1-B3"};
    TQImportFieldFormat gen;
    gen.FieldName = "id";
    gen.GeneratorValue = 100;
    gen.GeneratorStep = 10;
    TQImportFieldFormat dash;
    dash.FieldName = "NAME";
    dash.NullValue = "-";
    dash.DefaultValue = "''";
    TQImportFieldFormat constant;   // a field outside the Map gets a column of its own
    constant.FieldName = "PRICE";
    constant.ConstantValue = "2,5";
    TQImportFieldFormat counter;
    counter.FieldName = "OK";
    imp_.FieldFormats = {gen, dash, constant, counter};
    imp_.Execute();
    EXPECT_EQ(rows(), Rows({"110||2.5|-|-", "120|x|2.5|-|-", "130||2.5|-|-"}));
    imp_.Execute();   // a second run starts its generators again
    EXPECT_EQ(rows()[3], "110||2.5|-|-");
}

TEST_F(Import, CommitCounts) {
    book(column(0, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}));
    imp_.Map = {"ID=A1-A7"};
    struct Case {
        int every;
        bool afterDone;
        std::vector<int> commitsAfter;   // processed counts at each OnNeedCommit
    };
    const Case cases[] = {
        {3, false, {3, 6, 7}}, {7, false, {7}}, {1, false, {1, 2, 3, 4, 5, 6, 7}}, {3, true, {7}}, {0, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> commits;
        imp_.CommitRecCount = c.every;
        imp_.CommitAfterDone = c.afterDone;
        imp_.OnNeedCommit = [&] { commits.push_back(imp_.ImportedRecs()); };
        imp_.Execute();
        EXPECT_EQ(commits, c.commitsAfter) << c.every << " " << c.afterDone;
    }
}

TEST_F(Import, CancelAnsweredBothWays) {
    book(column(0, {1.0, 2.0, 3.0, 4.0, 5.0}));
    imp_.Map = {"ID=A1-A5"};
    imp_.CommitAfterDone = false;
    imp_.CommitRecCount = 2;
    imp_.ErrorLog = true;
    imp_.ErrorLogFileName = (dir_ / "cancel.log").string();
    for (bool goOn : {true, false}) {
        TMemoryDataSet t;
        t.FieldDefs().Add("ID", dataset::ftInteger);
        imp_.DataSet = &t;
        int asked = 0;
        std::vector<int> commits;
        imp_.OnImportRecord = [&] {
            if (imp_.ImportedRecs() == 2) imp_.Cancel();   // as a progress window's button would
        };
        imp_.OnImportCancel = [&](bool& continueImport) {
            ++asked;
            continueImport = goOn;
        };
        imp_.OnNeedCommit = [&] { commits.push_back(imp_.ImportedRecs()); };
        bool after = false;
        imp_.OnAfterImport = [&] { after = true; };
        EXPECT_TRUE(imp_.Execute());
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(after);
        EXPECT_EQ(t.StoredRowCount(), goOn ? 5 : 2) << goOn;
        EXPECT_EQ(commits, goOn ? std::vector<int>({2, 4, 5}) : std::vector<int>({2})) << goOn;
        const std::string log = readLog("cancel.log");
        EXPECT_NE(log.find(" - Процесс импорта завершен\r\nОшибок не найдено\r\n\r\n"), std::string::npos) << log;
    }
}

TEST_F(Import, ValueThatDoesNotFitIsARowErrorAndTheTableKeepsItsRows) {
    table_.AddRow({TFieldValue(1), TFieldValue("one")});
    table_.AddRow({TFieldValue(2), TFieldValue("two")});
    book(join({column(0, {1.0, 2.0, 3.0}),
               column(1, {std::string("uno"), std::string("much too long for ten"), std::string("tres")})}));
    imp_.Map = {"ID=A1-A3", "NAME=B1-B3"};
    imp_.ImportMode = qimUpdateOrInsert;
    imp_.KeyColumns = {"ID"};
    imp_.SkipFirstRows = 0;
    imp_.ErrorLog = true;
    imp_.ErrorLogFileName = (dir_ / "sub" / "fit.log").string();   // a missing folder is made
    std::vector<std::string> errorLines;
    imp_.OnImportError = [&](const std::string& line) { errorLines.push_back(line); };
    imp_.Execute();
    EXPECT_EQ(rows(), Rows({"1|uno|-|-|-", "2|two|-|-|-", "3|tres|-|-|-"}));
    EXPECT_EQ(imp_.ImportedRecs(), 2);
    ASSERT_EQ(imp_.ErrorCount(), 1);
    EXPECT_EQ(errorLines, imp_.Errors());
    const std::string stamp = "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d";
    EXPECT_TRUE(std::regex_match(imp_.Errors()[0],
                                 std::regex(stamp + " - Стр\\. 2: Значение \"much too long for ten\" длиннее поля NAME \\(10 знаков\\)")))
        << imp_.Errors()[0];
    const std::regex whole(stamp + " - Запущен процесс импорта\r\n\r\n" + stamp + " - Стр\\. 2: [^\r]*\r\n\r\n" + stamp +
                           " - Процесс импорта завершен\r\nНайдено ошибок: 1\r\n\r\n");
    const std::string log = readLog("sub/fit.log");
    EXPECT_TRUE(std::regex_match(log, whole)) << log;
    // Appending instead of rewriting keeps the first run's lines.
    imp_.RewriteErrorLogFile = false;
    imp_.Execute();
    EXPECT_EQ(readLog("sub/fit.log").rfind(log, 0), 0u);
}

TEST_F(Import, RowNumbersCountSkippedRowsAndOutOfRangeIntegersAreRowErrors) {
    TMemoryDataSet t;
    t.FieldDefs().Add("N", dataset::ftSmallint);
    imp_.DataSet = &t;
    book(column(0, {std::string("head"), 1.0, 70000.0, 3.0}));
    imp_.Map = {"N=A-COLFINISH"};
    imp_.SkipFirstRows = 1;
    imp_.Execute();
    EXPECT_EQ(t.StoredRowCount(), 2);
    ASSERT_EQ(imp_.ErrorCount(), 1);
    EXPECT_NE(imp_.Errors()[0].find(" - Стр. 3: "), std::string::npos) << imp_.Errors()[0];
}

TEST_F(Import, EventOrder) {
    book(join({column(0, {1.0, 2.0}), column(1, {std::string("a"), std::string("much too long text")})}));
    imp_.Map = {"ID=A1-A2", "NAME=B1-B2"};
    imp_.CommitAfterDone = true;
    std::vector<std::string> log;
    imp_.OnBeforeImport = [&] { log.push_back("BeforeImport"); };
    imp_.OnAfterImport = [&] { log.push_back("AfterImport"); };
    imp_.OnImportRowComplete = [&](TQImportRow& row) { log.push_back("RowComplete " + row.ColByName("id")->Value); };
    imp_.OnBeforePost = [&](TQImportRow&, bool& accept) {
        log.push_back("BeforePost");
        accept = true;
    };
    imp_.OnAfterPost = [&](TQImportRow&) { log.push_back("AfterPost"); };
    imp_.OnImportRecord = [&] { log.push_back("ImportRecord"); };
    imp_.OnImportError = [&](const std::string&) { log.push_back("ImportError"); };
    imp_.OnNeedCommit = [&] { log.push_back("NeedCommit"); };
    imp_.Execute();
    EXPECT_EQ(log, std::vector<std::string>({"BeforeImport", "RowComplete 1", "BeforePost", "AfterPost", "ImportRecord",
                                             "RowComplete 2", "BeforePost", "ImportError", "NeedCommit",
                                             "AfterImport"}));
    EXPECT_FALSE(table_.ControlsDisabled());
    EXPECT_EQ(table_.State(), dataset::dsBrowse);
}

TEST_F(Import, RefusedByBeforePost) {
    book(column(0, {1.0, 2.0, 3.0}));
    imp_.Map = {"ID=A1-A3"};
    imp_.OnBeforePost = [](TQImportRow& row, bool& accept) { accept = row.Cols()[0].Value != "2"; };
    imp_.Execute();
    EXPECT_EQ(rows(), Rows({"1|-|-|-|-", "3|-|-|-|-"}));
    EXPECT_EQ(imp_.ImportedRecs(), 3);
}

TEST_F(Import, WholeFileFaultsFailBeforeAnyRow) {
    table_.AddRow({TFieldValue(1), TFieldValue("kept")});
    const Bytes good = bookBytes(column(0, {1.0, 2.0}));
    Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    StreamBuilder encrypted;
    encrypted.bof(0x0005).record(0x002F, {0, 0}).eof();
    StreamBuilder biff5;
    biff5.bof(0x0005, 0x0500).eof();
    struct Case {
        const char* name;
        Bytes bytes;
        std::string map;
    };
    const Case cases[] = {
        {"truncated.xls", truncated, "ID=A1-A2"},
        {"encrypted.xls", encrypted.bytes(), "ID=A1-A2"},
        {"biff5.xls", biff5.bytes(), "ID=A1-A2"},
        {"garbage.xls", Bytes{'n', 'o', 't', ' ', 'x', 'l', 's'}, "ID=A1-A2"},
        {"badrange.xls", good, "ID=A1-B2"},
        {"badsheet.xls", good, "ID=[Nope]A1-A2"},
    };
    for (const Case& c : cases) {
        writeFile(c.name, c.bytes);
        imp_.FileName = (dir_ / c.name).string();
        imp_.Map = {c.map};
        imp_.ErrorLog = true;
        imp_.ErrorLogFileName = (dir_ / (std::string(c.name) + ".log")).string();
        bool started = false;
        imp_.OnBeforeImport = [&] { started = true; };
        EXPECT_EQ(errorOf([&] { imp_.Execute(); }).rfind("ExlsFileError: ", 0), 0u) << c.name;
        EXPECT_FALSE(started) << c.name;
        EXPECT_FALSE(std::filesystem::exists(imp_.ErrorLogFileName)) << c.name;
        EXPECT_EQ(rows(), Rows({"1|kept|-|-|-"})) << c.name;
        EXPECT_FALSE(table_.ControlsDisabled());
    }
    EXPECT_EQ(errorOf([&] {
                  imp_.FileName = (dir_ / "encrypted.xls").string();
                  imp_.Execute();
              }),
              "ExlsFileError: File is encrypted with a password and cannot be read");
}

}  // namespace
}  // namespace kvarnis::import
