#pragma once
// Text measurement for layout: how wide a piece of text is and how tall a line
// of a font is, in millimetres. Layout breaks texts into lines through this
// interface only, so it needs no Qt; render/qt_text_measure.h implements it
// with QFontMetricsF (cached per font), FixedTextMeasure below serves tests.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/template/report_template.h"

namespace kvarnis::report {

class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    // Width of UTF-8 text set in `font`, in mm.
    virtual double textWidth(const ReportFont& font, std::string_view utf8) = 0;
    // Distance from one line to the next, in mm.
    virtual double lineHeight(const ReportFont& font) = 0;
};

// Every character (UTF-8 code point) as wide as `charWidth` mm times the font
// size / 10, every line `lineHeight` mm times size / 10: predictable layouts
// for tests.
class FixedTextMeasure : public TextMeasure {
  public:
    FixedTextMeasure(double charWidth = 2.0, double lineHeight = 5.0)
        : charWidth_(charWidth), lineHeight_(lineHeight) {}
    double textWidth(const ReportFont& font, std::string_view utf8) override;
    double lineHeight(const ReportFont& font) override { return lineHeight_ * font.size / 10.0; }

  private:
    double charWidth_;
    double lineHeight_;
};

// The measure preparation uses when given none: QFontMetricsF through the
// fonts the painter uses (render/qt_text_measure.cpp). One shared instance;
// GUI thread only.
TextMeasure& defaultTextMeasure();

// Breaks `text` into the lines drawn in a box `width` mm wide: at line breaks
// always, and with `wordWrap` also at spaces (a word wider than the box is cut
// between characters). Without wordWrap only explicit line breaks split.
std::vector<std::string> breakLines(TextMeasure& measure, const ReportFont& font, std::string_view text,
                                    double width, bool wordWrap);

}  // namespace kvarnis::report
