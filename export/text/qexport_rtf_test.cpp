// The RTF document: a whole small document as bytes (tables, header and
// footer groups, the row definition, captions, an escaped Cyrillic value
// with a line break), fonts and colours first used after the tables were
// written, strip styles, caption alignments, landscape pages, and a
// LibreOffice round trip of Cyrillic text where LibreOffice is installed.

#include "export/text/qexport_rtf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "export/engine/export_test_support.h"

namespace kvarnis::qexport {
namespace {

using namespace testing;
using dataset::TFieldValue;
namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Rtf : public ::testing::Test {
  protected:
    void SetUp() override {
        UseRussianSettings();
        fs::create_directories(dir);
        exp.FileName = (dir / "out.rtf").string();
        exp.Measure = &measure;  // "X" is 9 pixels
        ds.FieldDefs().Add("NAME", dataset::ftString, 5);
        ds.FieldDefs().Add("N", dataset::ftInteger, 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Run() {
        ds.Open();
        exp.DataSet = &ds;
        exp.Execute();
        return slurp(exp.FileName);
    }
    fs::path dir = fs::temp_directory_path() / ("kvarnis-export-rtf-" + std::to_string(::getpid()));
    FixedWidthMeasure measure{9};
    dataset::TMemoryDataSet ds;
    TQExport3RTF exp;
};

TEST_F(Rtf, WritesTheWholeDocument) {
    ds.AddRow({TFieldValue(ansi("Ом{1}\\\r\nx")), TFieldValue(1234)});
    exp.Header = {"Title"};
    exp.Footer = {ansi("Итог")};
    exp.Captions.Lines = {"N=" + ansi("Число")};
    // The header's font (the desktop's default) and the white background are
    // first used after the tables: both are inserted into them.
    const std::string expected =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deftab720\r\n"
        "{\\fonttbl\r\n"
        "{\\f0\\fnil Arial;}\r\n"
        "{\\f1\\fnil Arial;}\r\n"
        "{\\f2\\fnil MS Sans Serif;}\r\n"
        "}\r\n"
        "{\\colortbl\r\n"
        "\\red0\\green0\\blue0;\r\n"
        "\\red255\\green255\\blue255;\r\n"
        "}\r\n"
        "\\f0\\fs20\r\n"
        "\\paperw11906\\paperh16838\r\n"
        "{\\ql\\cbpat1 \r\n"
        "{\\f2\\fs16\\cf0 Title}\r\n"
        "\\par\r\n"
        "}\r\n"
        "\\par\r\n"
        // 36 + 5 × 9 × 15 + 10 = 721; then + 10 × 9 × 15 + 10 = 2081
        "\\trowd\\trql\\trgaph0\\trleft36"
        "\\clbrdrl\\brdrth \\clbrdrr\\brdrth \\clbrdrt\\brdrth \\clbrdrb\\brdrth\\cellx721"
        "\\clbrdrl\\brdrth \\clbrdrr\\brdrth \\clbrdrt\\brdrth \\clbrdrb\\brdrth\\cellx2081\r\n"
        "\\f0\\fs20\r\n"
        "\\pard\\intbl\\li30\\ri30\\cbpat1\\qc{\\f0\\fs20\\cf0\\b NAME}\\cell"
        "\\pard\\intbl\\li30\\ri30\\cbpat1\\qc{\\f0\\fs20\\cf0\\b \\'d7\\'e8\\'f1\\'eb\\'ee}\\cell\\row\r\n"
        "\\f0\\fs20\r\n"
        "\\pard\\intbl\\li30\\ri30\\cbpat1\\ql{\\f0\\fs20\\cf0 \\'ce\\'ec\\{1\\}\\\\ \\par x}\\cell"
        "\\pard\\intbl\\li30\\ri30\\cbpat1\\qr{\\f0\\fs20\\cf0 1 234}\\cell\\row\r\n"
        "\\pard\r\n"
        "\\par\r\n"
        "{\\ql\\cbpat1 \r\n"
        "{\\f2\\fs16\\cf0 \\'c8\\'f2\\'ee\\'e3}\r\n"
        "\\par\r\n"
        "}\r\n"
        "}";
    EXPECT_EQ(Run(), expected);
}

TEST_F(Rtf, StylesFirstUsedByRowsJoinTheTables) {
    for (int i = 0; i < 3; ++i) ds.AddRow({TFieldValue("r" + std::to_string(i)), TFieldValue(i)});
    TrtfStyle odd, even;
    odd.BackgroundColor = {255, 255, 0};
    even.BackgroundColor = {0, 0, 255};
    even.Font.Italic = true;
    exp.Options.StripStyles = {odd, even};
    exp.Options.StripType = stRow;
    exp.Options.CaptionAligns.Lines = {"NAME=right", "N=left"};
    exp.Options.PageOrientation = poLandscape;
    exp.OnGetDataStyle = [](int recordNo, int column, TrtfStyle& style) {
        if (recordNo == 3 && column == 1) style.Font.Name = "Courier New";
    };
    const std::string doc = Run();
    EXPECT_NE(doc.find("{\\fonttbl\r\n{\\f0\\fnil Arial;}\r\n{\\f1\\fnil Arial;}\r\n"
                       "{\\f2\\fnil Courier New;}\r\n}\r\n{\\colortbl\r\n\\red0\\green0\\blue0;\r\n"
                       "\\red255\\green255\\blue255;\r\n\\red255\\green255\\blue0;\r\n"
                       "\\red0\\green0\\blue255;\r\n}\r\n"),
              std::string::npos)
        << doc;
    EXPECT_NE(doc.find("\\landscape\\paperw16838\\paperh11906\r\n"), std::string::npos);
    EXPECT_NE(doc.find("\\cbpat1\\qr{\\f0\\fs20\\cf0\\b NAME}\\cell\\pard\\intbl\\li30\\ri30\\cbpat1\\ql{"),
              std::string::npos);
    // Rows take the strip styles in turn; the third row's second cell its own font.
    EXPECT_NE(doc.find("\\cbpat2\\ql{\\f0\\fs20\\cf0 r0}\\cell"), std::string::npos);
    EXPECT_NE(doc.find("\\cbpat3\\ql{\\f0\\fs20\\cf0\\i r1}\\cell"), std::string::npos);
    EXPECT_NE(doc.find("\\cbpat2\\qr{\\f2\\fs20\\cf0 2}\\cell\\row"), std::string::npos);
    EXPECT_EQ(doc.back(), '}');
}

// LibreOffice reads the document, Cyrillic included, under an ".rtf" and a ".doc" name.
TEST_F(Rtf, LibreOfficeReadsCyrillicBack) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
    // LibreOffice without its word processor (only Calc, say) cannot open RTF.
    if (!fs::exists("/usr/lib/libreoffice/program/libswlo.so"))
        GTEST_SKIP() << "LibreOffice Writer is not installed";
    ds.AddRow({TFieldValue(ansi("Манометр")), TFieldValue(7)});
    exp.Header = {ansi("Перечень {приборов}")};
    for (const char* name : {"list.rtf", "list.doc"}) {
        exp.FileName = (dir / name).string();
        ds.Close();
        Run();
        const std::string profile = "file://" + (dir / "profile").string();
        const std::string command = "cd '" + dir.string() + "' && soffice -env:UserInstallation=" + profile +
                                    " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir '" +
                                    (dir / "txt").string() + "' '" + exp.FileName + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string text = slurp(dir / "txt" / (fs::path(name).stem().string() + ".txt"));
        EXPECT_NE(text.find("Перечень {приборов}"), std::string::npos) << text;
        EXPECT_NE(text.find("Манометр"), std::string::npos) << text;
        EXPECT_NE(text.find("NAME"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace kvarnis::qexport
