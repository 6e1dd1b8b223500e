#include "export/engine/text_measure.h"

#include <cmath>

namespace kvarnis::qexport {
namespace {

const TextMeasure* installed = nullptr;

// Capitals of windows-1251: A-Z, the Cyrillic capitals 0xC0..0xDF, Ё (0xA8).
bool isCapital(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF) || c == 0xA8; }
bool isNarrow(unsigned char c) {
    return c == ' ' || c == '.' || c == ',' || c == ':' || c == ';' || c == '!' || c == '\'' ||
           c == '|' || c == 'i' || c == 'l' || c == 'j' || c == '(' || c == ')';
}

}  // namespace

int ApproximateMeasure::TextWidth(std::string_view text, const TextFont& font) const {
    const double em = font.Size * 96.0 / 72.0 * (font.Bold ? 1.1 : 1.0);
    int width = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const double ratio = isCapital(c) ? 2.0 / 3.0 : isNarrow(c) ? 0.25 : 5.0 / 9.0;
        width += static_cast<int>(std::lround(em * ratio));
    }
    return width;
}

const TextMeasure& defaultTextMeasure() {
    static const ApproximateMeasure approximate;
    return installed ? *installed : approximate;
}

void setDefaultTextMeasure(const TextMeasure* measure) { installed = measure; }

}  // namespace kvarnis::qexport
