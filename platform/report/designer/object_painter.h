#pragma once
// How the designer draws one template object: close to the printed look
// (font, alignment, frame, fill, lines, pictures), with the raw text and its
// [references] shown as written. Texts without a frame and empty pictures get
// a faint dotted outline so that they can be found and grabbed.

#include <QPainter>
#include <QRectF>

#include "platform/report/template/report_template.h"

namespace kvarnis::report::designer {

// Paints `object` into `box` (widget pixels); `scale` is pixels per mm.
void paintObject(QPainter& painter, const ReportObject& object, const QRectF& box, double scale);

}  // namespace kvarnis::report::designer
