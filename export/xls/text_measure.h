#pragma once
// Text widths for column sizing, in screen pixels. The program installs a
// measure over the screen's own font rendering; without one the writer uses
// built-in Arial advance widths at 96 dots per inch (the metrics Arial shares
// with Liberation Sans), which give the same widths to a pixel or so.

#include <memory>
#include <string_view>

#include "export/xls/xls_format.h"

namespace kvarnis::exportxls {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width in pixels of `text` (16-bit characters) drawn in `font`.
    virtual double textWidth(std::u16string_view text, const TxlsFont& font) const = 0;
};

// Arial metrics for Latin and Cyrillic letters; other characters count as
// the width of "0". Bold has its own widths; other names use Arial's.
class ArialTextMeasure : public TextMeasure {
public:
    double textWidth(std::u16string_view text, const TxlsFont& font) const override;
};

const TextMeasure& defaultTextMeasure();

}  // namespace kvarnis::exportxls
