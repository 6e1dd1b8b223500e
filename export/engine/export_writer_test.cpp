// The writer: lines end with CR LF, texts are padded or cut to a width by
// alignment, and a stream that stops taking bytes fails the export instead
// of leaving a short file behind as if it were whole.

#include "export/engine/export_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "export/engine/export_test_support.h"

namespace kvarnis::qexport {
namespace {

using namespace testing;

TEST(ExportWriter, PadsAndCutsByAlignment) {
    struct Case {
        std::string text;
        TQExportColAlign align;
        int width;
        char fill;
        std::string expected;
    };
    const Case cases[] = {
        {"ab", ecaLeft, 5, ' ', "ab   "},
        {"ab", ecaRight, 5, ' ', "   ab"},
        {"ab", ecaCenter, 5, '*', "*ab**"},  // the odd fill goes right
        {"ab", ecaCenter, 6, '*', "**ab**"},
        {"abcdef", ecaLeft, 3, ' ', "abc"},
        {"abcdef", ecaRight, 3, ' ', "abc"},
        {"abc", ecaCenter, 3, ' ', "abc"},
        {"abc", ecaLeft, 0, ' ', ""},
        {"", ecaRight, 2, '.', ".."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQExportWriter::PadString(c.text, c.align, c.width, c.fill), c.expected)
            << c.text << " " << TQExportWriter::AlignToStr(c.align) << " " << c.width;
}

TEST(ExportWriter, NamesTheAlignments) {
    EXPECT_STREQ(TQExportWriter::AlignToStr(ecaLeft), "Left alignment");
    EXPECT_STREQ(TQExportWriter::AlignToStr(ecaCenter), "Center alignment");
    EXPECT_STREQ(TQExportWriter::AlignToStr(ecaRight), "Right alignment");
    EXPECT_STREQ(TQExportWriter::AlignToStr(static_cast<TQExportColAlign>(7)), "Unknown alignment");
}

TEST(ExportWriter, WritesLinesWithCrLf) {
    std::stringstream s;
    TQExportWriter w(nullptr, s);
    w.Write("a");
    w.WriteLn("b");
    w.EmptyLine();
    w.CharLine('-', 3);
    EXPECT_EQ(s.str(), "ab\r\n\r\n---\r\n");
}

// A stream buffer that takes `room` bytes and then refuses, as a full disk does.
class FullDisk : public std::streambuf {
  public:
    explicit FullDisk(std::size_t room) : room_(room) {}

  protected:
    int_type overflow(int_type c) override {
        if (room_ == 0 || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
        --room_;
        return c;
    }

  private:
    std::size_t room_;
};

TEST(ExportWriter, AFullStreamFailsTheExport) {
    UseRussianSettings();
    dataset::TMemoryDataSet ds;
    DefineNumbered(ds, 50);
    ds.Open();
    FullDisk disk(100);
    std::iostream stream(&disk);
    class Lines : public TQExport3 {
      public:
        std::iostream* target = nullptr;
        void Execute() override { ExportToStream(*target); }
    } exp;
    exp.target = &stream;
    exp.DataSet = &ds;
    try {
        exp.Execute();
        FAIL() << "a short file was reported as written";
    } catch (const EQExportError& e) {
        EXPECT_STREQ(e.what(), "Error writing output file");
    }
    EXPECT_FALSE(ds.ControlsDisabled());
}

}  // namespace
}  // namespace kvarnis::qexport
