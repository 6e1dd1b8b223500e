#pragma once
// The zoom of the preview: fit the page width to the view, show a whole page,
// or a fixed percentage of the page's real size. The arithmetic is kept apart
// from the widgets so that it can be checked on its own.

#include <QSizeF>
#include <QString>
#include <vector>

namespace kvarnis::report::preview {

struct Zoom {
    enum class Kind { FitWidth, WholePage, Percent };
    Kind kind = Kind::Percent;
    int percent = 100;  // used by Kind::Percent

    static Zoom fitWidth() { return {Kind::FitWidth, 0}; }
    static Zoom wholePage() { return {Kind::WholePage, 0}; }
    static Zoom ofPercent(int p) { return {Kind::Percent, p}; }
    bool operator==(const Zoom&) const = default;
};

// The zoom a preview opens with.
inline constexpr int kDefaultZoomPercent = 100;
// Fixed percentages offered, and the limits any zoom is kept within.
inline constexpr int kMinZoomPercent = 25;
inline constexpr int kMaxZoomPercent = 400;
const std::vector<int>& zoomPercents();

// The choices of the zoom box, in order: fit width, whole page, then percentages.
std::vector<Zoom> zoomChoices();
// "По ширине", "Страница целиком", "100 %".
QString zoomCaption(const Zoom& zoom);

// Screen geometry a scale is computed for.
struct ZoomGeometry {
    QSizeF page;               // page size in page units
    QSizeF viewport;           // free room of the view, in pixels
    double margin = 0;         // pixels kept free around a page on every side
    double unitsToPixels = 1;  // pixels per page unit at 100 %
};

// Pixels per page unit for `zoom`. Fitting never goes below kMinZoomPercent
// or above kMaxZoomPercent, so a view not yet laid out (no room at all)
// still shows a page at a readable size.
double zoomScale(const Zoom& zoom, const ZoomGeometry& geometry);
// The percentage of the real size a scale stands for, rounded.
int zoomPercentOf(double scale, const ZoomGeometry& geometry);
// The next fixed percentage above or below `percent` (kept within the limits).
int nextZoomPercent(int percent, bool larger);

}  // namespace kvarnis::report::preview
