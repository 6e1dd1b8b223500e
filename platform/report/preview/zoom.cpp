/*
 * Turns a zoom choice into pixels per page unit, and a scale back into a percentage. Fitting
 * divides the viewport, less a margin on both sides, by the page size; a whole page takes the
 * smaller of the two ratios. With a page 210 mm wide, a view of 800 px and a margin of 12, 776 /
 * 210 gives 3.695 px per mm, which is 98 % at 96 dpi.
 */
#include "platform/report/preview/zoom.h"

#include <algorithm>
#include <cmath>

namespace kvarnis::report::preview {

const std::vector<int>& zoomPercents() {
    static const std::vector<int> percents{25, 50, 75, 100, 125, 150, 200, 300, 400};
    return percents;
}

std::vector<Zoom> zoomChoices() {
    std::vector<Zoom> choices{Zoom::fitWidth(), Zoom::wholePage()};
    for (int p : zoomPercents()) choices.push_back(Zoom::ofPercent(p));
    return choices;
}

QString zoomCaption(const Zoom& zoom) {
    switch (zoom.kind) {
        case Zoom::Kind::FitWidth:
            return QStringLiteral("По ширине");
        case Zoom::Kind::WholePage:
            return QStringLiteral("Страница целиком");
        case Zoom::Kind::Percent:
            break;
    }
    return QStringLiteral("%1 %").arg(zoom.percent);
}

double zoomScale(const Zoom& zoom, const ZoomGeometry& g) {
    const double least = g.unitsToPixels * kMinZoomPercent / 100.0;
    const double most = g.unitsToPixels * kMaxZoomPercent / 100.0;
    if (zoom.kind == Zoom::Kind::Percent)
        return g.unitsToPixels * std::clamp(zoom.percent, kMinZoomPercent, kMaxZoomPercent) / 100.0;
    // Guards the divisions below; a page without a size gets the 100 % scale.
    if (g.page.width() <= 0 || g.page.height() <= 0) return g.unitsToPixels;
    const double byWidth = (g.viewport.width() - 2 * g.margin) / g.page.width();
    double scale = byWidth;
    if (zoom.kind == Zoom::Kind::WholePage)
        scale = std::min(byWidth, (g.viewport.height() - 2 * g.margin) / g.page.height());
    return std::clamp(scale, least, most);
}

int zoomPercentOf(double scale, const ZoomGeometry& g) {
    return static_cast<int>(std::lround(scale / g.unitsToPixels * 100.0));
}

// The strict comparisons rely on the list's ascending order: 110 goes up to 125 or down to 100,
// and 400 stays at 400.
int nextZoomPercent(int percent, bool larger) {
    const auto& ps = zoomPercents();
    if (larger) {
        for (int p : ps)
            if (p > percent) return p;
        return ps.back();
    }
    for (auto it = ps.rbegin(); it != ps.rend(); ++it)
        if (*it < percent) return *it;
    return ps.front();
}

}  // namespace kvarnis::report::preview
