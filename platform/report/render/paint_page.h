#pragma once
// Painting of prepared pages with QPainter: the preview, the printer and the
// PDF writer all draw through paintPage, so they show the same thing.

#include <QPainter>

#include "platform/report/layout/prepared_report.h"

namespace kvarnis::report {

// Paints `page` with its top-left corner at the painter's origin; `scale` is
// device units per millimetre (the preview's zoom times its pixels per mm, a
// printer's resolution / 25.4). The page background is not filled: the caller
// does that when it wants paper. Lines holding [TOTALPAGES] are finished from
// `report`'s page count.
void paintPage(QPainter& painter, const PreparedPage& page, const PreparedReport& report, double scale);

}  // namespace kvarnis::report
