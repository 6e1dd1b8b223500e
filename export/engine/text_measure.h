#pragma once
// Text measurement for column widths. Writers measure texts in pixels of the
// display (the RTF writer the letter "X" of its caption font, the spreadsheet
// writer texts against the width of "0"); the measuring itself lives behind
// this interface so that the engine needs no windowing library. The export
// dialog installs one over QFontMetrics; tests use FixedWidthMeasure.
//
// Without an installed measure, ApproximateMeasure stands in: Arial-like
// advance widths from the font's pixel height at 96 dots per inch.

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

// Per character: the font's em in pixels (points × 96 / 72) times two thirds
// for capitals (Latin and Cyrillic), five ninths for other letters and
// digits, a quarter for blanks and punctuation, each rounded as the display
// rounds advance widths; bold adds a tenth. "X" in Arial 10 is 9 pixels and
// "0" 7, as on a Windows display.
class ApproximateMeasure : public TextMeasure {
  public:
    int TextWidth(std::string_view text, const TextFont& font) const override;
};

// The measure in use: the installed one, else an ApproximateMeasure.
const TextMeasure& defaultTextMeasure();
// Installs `measure` (not owned; nullptr goes back to the approximation).
void setDefaultTextMeasure(const TextMeasure* measure);

}  // namespace kvarnis::qexport
