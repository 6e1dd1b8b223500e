// The file writers' part: the output folder is made with its parents or the
// run fails with the folder's name, an existing file is replaced, a run that
// fails its source checks leaves an existing file alone, and the show and
// print handlers are called unless the run was cancelled.

#include "export/engine/qexport_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "export/engine/export_test_support.h"

namespace kvarnis::qexport {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Writes one line per record: the ID.
class IdLines : public TQExport3FormatText {
  protected:
    void WriteDataRow() override { Writer().WriteLn(GetColData(0)); }
    void WriteCaptionRow() override {}
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class TextFile : public ::testing::Test {
  protected:
    void SetUp() override {
        UseRussianSettings();
        fs::remove_all(dir);
        fs::create_directories(dir);
        DefineNumbered(ds, 3);
        ds.Open();
        exp.DataSet = &ds;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir = fs::temp_directory_path() / ("kvarnis-export-text-" + std::to_string(::getpid()));
    dataset::TMemoryDataSet ds;
    IdLines exp;
};

TEST_F(TextFile, MakesTheFolderAndReplacesTheFile) {
    const fs::path file = dir / "a" / "b" / "out.txt";
    exp.FileName = file.string();
    exp.Execute();
    EXPECT_EQ(slurp(file), "1\r\n2\r\n3\r\n");
    exp.ExportRecCount = 1;
    exp.Execute();
    EXPECT_EQ(slurp(file), "1\r\n");
    EXPECT_EQ(exp.OutputFile(), file);
}

TEST_F(TextFile, FolderThatCannotBeMadeIsNamed) {
    std::ofstream(dir / "plain") << "x";
    exp.FileName = (dir / "plain" / "sub" / "out.txt").string();
    try {
        exp.Execute();
        FAIL();
    } catch (const EQExportError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Директория \"" + (dir / "plain" / "sub").string() + "\" не найдена и не может быть создана");
    }
}

TEST_F(TextFile, FailedSourceCheckLeavesTheOldFile) {
    const fs::path file = dir / "keep.txt";
    std::ofstream(file, std::ios::binary) << "old";
    exp.FileName = file.string();
    exp.ExportedFields = {"ID", "MISSING"};
    EXPECT_THROW(exp.Execute(), dataset::EDatabaseError);
    EXPECT_EQ(slurp(file), "old");
    exp.ExportedFields.clear();
    ds.Close();
    EXPECT_THROW(exp.Execute(), EQExportError);
    EXPECT_EQ(slurp(file), "old");
}

TEST_F(TextFile, ShowsAndPrintsUnlessCancelled) {
    exp.FileName = (dir / "shown.txt").string();
    exp.ShowFile = exp.PrintFile = true;
    std::vector<std::string> calls;
    exp.OnShowFile = [&](const fs::path& p) { calls.push_back("show " + p.filename().string()); };
    exp.OnPrintFile = [&](const fs::path& p) { calls.push_back("print " + p.filename().string()); };
    exp.Execute();
    EXPECT_EQ(calls, (std::vector<std::string>{"show shown.txt", "print shown.txt"}));

    calls.clear();
    exp.OnExportedRecord = [&](int) { exp.Abort(); };
    exp.Execute();
    EXPECT_TRUE(exp.Aborted());
    EXPECT_TRUE(calls.empty());
}

// A run that is cancelled or fails part way leaves no half file under the
// chosen name: nothing when there was none, the earlier export when there
// was one; and nothing of its own beside it.
TEST_F(TextFile, CancelledOrFailedRunLeavesNoHalfFile) {
    const fs::path file = dir / "whole.txt";
    exp.FileName = file.string();
    exp.OnExportedRecord = [&](int) { exp.Abort(); };
    exp.Execute();
    EXPECT_FALSE(fs::exists(file));

    exp.OnExportedRecord = nullptr;
    exp.Execute();
    const std::string whole = slurp(file);
    ASSERT_FALSE(whole.empty());

    exp.OnExportedRecord = [&](int) { exp.Abort(); };
    exp.Execute();
    EXPECT_EQ(slurp(file), whole);
    exp.OnExportedRecord = [&](int) { throw std::runtime_error("disk full"); };
    EXPECT_THROW(exp.Execute(), std::runtime_error);
    EXPECT_EQ(slurp(file), whole);
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".writing"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace kvarnis::qexport
