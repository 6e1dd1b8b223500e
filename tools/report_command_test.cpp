// kvarnis-db report over the demo subdivision: the PDF it writes, read back
// with pdftotext, holds the register's rows in the table's order (the
// index's, only the filter's), and the refusals.

#include "tools/report_command.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <gmock/gmock.h>
#include <string>
#include <vector>

#include "tools/command_test_support.h"
#include "tools/datagen/program_databases.h"

namespace kvarnis::tools {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string pdfText(const fs::path& pdf) {
    FILE* pipe = ::popen(("pdftotext -raw -enc UTF-8 '" + pdf.string() + "' - 2>&1").c_str(), "r");
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

class ReportCommand : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("kvarnis_report_command_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        datagen::writeProgramDatabases(folder);
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    Outcome Report(std::vector<std::string> more) {
        std::vector<std::string> args = {datagen::demoSubdivisionPath(folder).string(),
                                         (fs::path(KVARNIS_REPORT_FILES_DIR) / "АСУ ТП.frf").string(),
                                         "--table", "ASUTP", "--pdf", pdf.string()};
        args.insert(args.end(), more.begin(), more.end());
        fs::remove(pdf);
        return RunCommand(runReport, args);
    }

    static inline fs::path folder;
    fs::path pdf = folder / "asutp.pdf";
};

TEST_F(ReportCommand, WritesTheRowsInTheTablesOrder) {
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> rows;  // the systems' names as printed, in order
    } cases[] = {
        {{}, {"АСУ ТП котла ст. №1", "АСУ ТП химводоочистки"}},
        // By the top-level software: "TRACE MODE" before "WinCC".
        {{"--index", "f"}, {"АСУ ТП химводоочистки", "АСУ ТП котла ст. №1"}},
        {{"--filter", "НомерПП = 2"}, {"АСУ ТП химводоочистки"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        const Outcome o = Report(c.options);
        ASSERT_EQ(o.error, "");
        EXPECT_EQ(o.out, "wrote 1 pages\n");
        const std::string text = pdfText(pdf);
        EXPECT_THAT(text, HasSubstr("Подразделение: Котельный цех"));
        EXPECT_THAT(text, HasSubstr("стр. 1 из 1"));
        std::size_t from = 0;
        for (const std::string& row : c.rows) {
            const std::size_t at = text.find(row, from);
            ASSERT_NE(at, std::string::npos) << row << "\n" << text;
            from = at + row.size();
        }
        if (c.rows.size() == 1) {
            EXPECT_THAT(text, ::testing::Not(HasSubstr("котла ст. №1")));
        }
    }
}

TEST_F(ReportCommand, Refusals) {
    const fs::path demo = datagen::demoSubdivisionPath(folder);
    const std::string frf = (fs::path(KVARNIS_REPORT_FILES_DIR) / "АСУ ТП.frf").string();
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{demo.string(), frf, "--pdf", pdf.string()}, "--table TABLE is required"},
        {{demo.string(), frf, "--table", "ASUTP"}, "--pdf OUT.pdf is required"},
        {{demo.string(), (folder / "нет.frf").string(), "--table", "ASUTP", "--pdf", pdf.string()},
         "нет.frf"},
        {{demo.string(), frf, "--table", "Нет", "--pdf", pdf.string()}, "Нет"},
    };
    for (const auto& c : cases) {
        fs::remove(pdf);
        const Outcome o = RunCommand(runReport, c.args);
        EXPECT_NE(o.code, 0);
        EXPECT_THAT(o.error, HasSubstr(c.error));
        EXPECT_FALSE(fs::exists(pdf));
    }
}

}  // namespace
}  // namespace kvarnis::tools
