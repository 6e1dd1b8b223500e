#include "export/xls/cell_formats.h"

#include <algorithm>

namespace kvarnis::exportxls {

bool isDefaultFormat(const TxlsFormat& f) {
    const TxlsFont defaultFont;
    return f.font == defaultFont && !f.borders.anyLine() && f.fill == TxlsFill{} &&
           f.alignment == TxlsAlignment{} && !f.wrap;
}

TxlsFormat boldFormat() {
    TxlsFormat f;
    f.font.style.bold = true;
    return f;
}

TxlsFormat hyperlinkFormat() {
    TxlsFormat f;
    f.font.color = TxlsColor::clrBlue;
    f.font.underline = TxlsFontUnderline::fulSingle;
    return f;
}

std::uint16_t CellFormats::resolve(const std::string& numberFormat, const TxlsFormat* format,
                                   const TxlsFont& dataFont) {
    const bool general = numberFormat.empty() || numberFormat == kGeneralFormat;
    if (general && !format) return kDefaultCellFormat;

    TxlsXFormat candidate;
    if (!general) candidate.numberFormat = numberFormat;
    if (format) {
        candidate.borders = format->borders;
        candidate.fill = format->fill;
        candidate.alignment = format->alignment;
        candidate.wrap = format->wrap;
        candidate.rotation = format->rotation;
        if (!(format->font == dataFont)) candidate.font = format->font;
    }
    auto it = std::find(cellFormats_.begin(), cellFormats_.end(), candidate);
    if (it != cellFormats_.end())
        return static_cast<std::uint16_t>(kFirstUserCellFormat + (it - cellFormats_.begin()));
    if (candidate.font) addFont(*candidate.font);
    if (candidate.numberFormat) addNumberFormat(*candidate.numberFormat);
    cellFormats_.push_back(std::move(candidate));
    return static_cast<std::uint16_t>(kFirstUserCellFormat + cellFormats_.size() - 1);
}

std::uint16_t CellFormats::textFont(const TxlsFont& font, const TxlsFont& dataFont) {
    return font == dataFont ? 0 : addFont(font);
}

std::uint16_t CellFormats::addFont(const TxlsFont& font) {
    auto it = std::find(fonts_.begin(), fonts_.end(), font);
    if (it == fonts_.end()) {
        fonts_.push_back(font);
        it = fonts_.end() - 1;
    }
    return static_cast<std::uint16_t>(kFirstUserFont + (it - fonts_.begin()));
}

std::uint16_t CellFormats::addNumberFormat(const std::string& text) {
    auto it = std::find(numberFormats_.begin(), numberFormats_.end(), text);
    if (it == numberFormats_.end()) {
        numberFormats_.push_back(text);
        it = numberFormats_.end() - 1;
    }
    return static_cast<std::uint16_t>(kFirstUserNumberFormat + (it - numberFormats_.begin()));
}

std::uint16_t CellFormats::fontIndex(const TxlsFont& font) const {
    auto it = std::find(fonts_.begin(), fonts_.end(), font);
    return static_cast<std::uint16_t>(kFirstUserFont + (it - fonts_.begin()));
}

std::uint16_t CellFormats::numberFormatIndex(const std::string& text) const {
    auto it = std::find(numberFormats_.begin(), numberFormats_.end(), text);
    return static_cast<std::uint16_t>(kFirstUserNumberFormat + (it - numberFormats_.begin()));
}

const TxlsFont* CellFormats::fontOf(std::uint16_t cellFormat) const {
    if (cellFormat < kFirstUserCellFormat) return nullptr;
    const auto& xf = cellFormats_.at(cellFormat - kFirstUserCellFormat);
    return xf.font ? &*xf.font : nullptr;
}

std::string CellFormats::numberFormatOf(std::uint16_t cellFormat) const {
    if (cellFormat < kFirstUserCellFormat) return kGeneralFormat;
    const auto& xf = cellFormats_.at(cellFormat - kFirstUserCellFormat);
    return xf.numberFormat ? *xf.numberFormat : std::string(kGeneralFormat);
}

}  // namespace kvarnis::exportxls
