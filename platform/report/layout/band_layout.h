#pragma once
// Layout of one band for one record (or one page): texts evaluated and broken
// into lines, stretch objects grown to the tallest text, frames and
// band-high lines and rectangles drawn to the band's final height. The result
// is positioned relative to the band's top; the preparer moves it onto a page.

#include <string>
#include <vector>

#include "platform/report/layout/prepared_report.h"
#include "platform/report/layout/text_references.h"

namespace kvarnis::report {

class TextMeasure;

// Space between a text object's rectangle and its text, mm.
inline constexpr double kTextPaddingX = 0.5;
inline constexpr double kTextPaddingY = 0.25;

struct CompiledObject {
    const ReportObject* object = nullptr;
    CompiledText text;  // Text objects
    int picture = -1;   // Picture objects: index into PreparedReport::pictures
};

struct CompiledBand {
    const ReportBand* band = nullptr;
    std::vector<CompiledObject> objects;
};

// A band laid out: its items (x on the page, y from the band's top) and height.
struct BandInstance {
    double height = 0;
    std::vector<PreparedItem> items;
};

BandInstance layoutBand(const CompiledBand& band, const TextContext& context, TextMeasure& measure, double left);

// Splits `band` at `limit` mm from its top (0 < limit < height): what lies
// above goes into the first part, the rest, moved up, into the second. Text
// lines are kept whole; a line that cannot fit any page (taller than
// `pageBody`) stays in the first part, clipped. The second part is never
// taller than what remains, so repeated splits end.
std::pair<BandInstance, BandInstance> splitBand(const BandInstance& band, double limit, double pageBody);

// Moves every item of `band` down by `dy` (and appends them to `page`).
void placeBand(const BandInstance& band, double dy, PreparedPage& page);

}  // namespace kvarnis::report
