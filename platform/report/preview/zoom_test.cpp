// The zoom arithmetic: fitting the width, a whole page, percentages and the
// limits every zoom is kept within.

#include "platform/report/preview/zoom.h"

#include <gtest/gtest.h>

namespace kvarnis::report::preview {
namespace {

constexpr double kPx = 96 / 25.4;  // pixels per mm at 100 % on a 96 dpi screen

// Fixes the margin at 12 px, so a fit starts from the view's side less 24 px.
ZoomGeometry geometry(double pageW, double pageH, double viewW, double viewH) {
    return {QSizeF(pageW, pageH), QSizeF(viewW, viewH), 12, kPx};
}

TEST(ZoomTest, ScaleOfEveryKindWithinLimits) {
    struct Case {
        const char* what;
        Zoom zoom;
        ZoomGeometry g;
        double scale;
    };
    // A view of 800 by 600 leaves 776 by 576 px. For a page of 210 by 297 mm, 576 / 297 = 1.94 is
    // below 776 / 210 = 3.70, so the height limits a whole page; in the view 400 px wide, 376 /
    // 210 = 1.79 is the smaller ratio. The empty view gives -24 / 210, which the clamp lifts to a
    // quarter of kPx.
    const Case cases[] = {
        {"fit width: room less margins over the page width", Zoom::fitWidth(),
         geometry(210, 297, 800, 600), 776.0 / 210},
        {"whole page in a low view: the height decides", Zoom::wholePage(),
         geometry(210, 297, 800, 600), 576.0 / 297},
        {"whole page in a narrow view: the width decides", Zoom::wholePage(),
         geometry(210, 297, 400, 2000), 376.0 / 210},
        {"whole landscape page in a low view", Zoom::wholePage(), geometry(297, 210, 800, 400),
         376.0 / 210},
        {"fit width of a view not laid out: the smallest zoom", Zoom::fitWidth(),
         geometry(210, 297, 0, 0), kPx * 0.25},
        {"fit width of a huge view: the largest zoom", Zoom::fitWidth(),
         geometry(210, 297, 20000, 600), kPx * 4},
        {"no page yet: real size", Zoom::wholePage(), geometry(0, 0, 800, 600), kPx},
        {"150 %", Zoom::ofPercent(150), geometry(210, 297, 800, 600), kPx * 1.5},
        {"percentages are kept within the limits", Zoom::ofPercent(1000),
         geometry(210, 297, 800, 600), kPx * 4},
    };
    for (const Case& c : cases) EXPECT_NEAR(zoomScale(c.zoom, c.g), c.scale, 1e-9) << c.what;
}

TEST(ZoomTest, PercentOfScaleAndNextFixedPercent) {
    const auto g = geometry(210, 297, 800, 600);
    EXPECT_EQ(zoomPercentOf(zoomScale(Zoom::fitWidth(), g), g), 98);  // 776 px / (210 mm * 96/25.4)
    // Each row holds the starting percentage, 1 for up or 0 for down, and the expected result; 98
    // is the fit-width value from above, and 10 lies below the whole list.
    const int steps[][3] = {{100, 1, 125}, {100, 0, 75}, {110, 1, 125}, {110, 0, 100},
                            {400, 1, 400}, {25, 0, 25},  {10, 1, 25},   {98, 1, 100}};
    for (const auto& s : steps)
        EXPECT_EQ(nextZoomPercent(s[0], s[1] != 0), s[2]) << s[0] << (s[1] ? " up" : " down");
}

}  // namespace
}  // namespace kvarnis::report::preview
