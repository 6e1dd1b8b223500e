#pragma once
// Where a laid-out text line sits inside its item, in millimetres on the page:
// shared by painting and by the search's highlight rectangles.

#include "platform/report/layout/band_layout.h"
#include "platform/report/layout/prepared_report.h"

namespace kvarnis::report {

// Left edge of a line `width` mm wide, aligned within the item's padding.
inline double lineLeft(const PreparedItem& item, double width) {
    const double inner = item.rect.width - 2 * kTextPaddingX;
    const double x = item.rect.x + kTextPaddingX;
    switch (item.hAlign) {
        case HAlign::Center: return x + (inner - width) / 2;
        case HAlign::Right: return x + inner - width;
        default: return x;
    }
}

inline double lineTop(const PreparedItem& item, std::size_t index) {
    return item.textTop + static_cast<double>(index) * item.lineHeight;
}

}  // namespace kvarnis::report
