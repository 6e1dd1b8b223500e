#pragma once
// Text measurement for column widths. Writers measure texts in pixels of the
// display (the RTF writer the letter "X" of its caption font, the spreadsheet
// writer texts against the width of "0"); the measuring itself lives behind
// this interface so that the engine needs no windowing library. The export
// dialog installs one over QFontMetrics; tests use FixedWidthMeasure.
//
// Without an installed measure, ArialMetricsMeasure stands in: Arial's
// advance widths at 96 dots per inch.

#include <string>
#include <string_view>

namespace kvarnis::qexport {

struct TextFont {
    std::string Name = "Arial";  // ANSI
    int Size = 10;               // points
    bool Bold = false;
    bool Italic = false;
};

class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    // Width of the ANSI `text` in `font`, in pixels of the display.
    virtual int TextWidth(std::string_view text, const TextFont& font) const = 0;
};

// Every character `pixels` wide, whatever the font.
class FixedWidthMeasure : public TextMeasure {
  public:
    explicit FixedWidthMeasure(int pixels) : pixels_(pixels) {}
    int TextWidth(std::string_view text, const TextFont&) const override {
        return static_cast<int>(text.size()) * pixels_;
    }

  private:
    int pixels_;
};

// Arial's advance widths (the metrics Liberation Sans shares with it) for
// Latin and Cyrillic letters, regular and bold, drawn at 96 dots per inch
// with a whole number of pixels per em and each character advanced a whole
// pixel, as a screen draws them; other characters count as wide as "0".
// "X" in Arial 10 is 9 pixels and "0" 7. Other font names use Arial's widths.
class ArialMetricsMeasure : public TextMeasure {
  public:
    int TextWidth(std::string_view text, const TextFont& font) const override;
};

// The measure in use: the installed one, else an ArialMetricsMeasure.
const TextMeasure& defaultTextMeasure();
// Installs `measure` (not owned; nullptr goes back to Arial's metrics).
void setDefaultTextMeasure(const TextMeasure* measure);

}  // namespace kvarnis::qexport
