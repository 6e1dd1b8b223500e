// Painting of a prepared page. Millimetres become device units through
// `scale`; fonts are sized in device pixels from their point size, whatever
// the device's own resolution, so the preview's zoom, the printer and the PDF
// all draw the layout as measured.

#include "platform/report/render/paint_page.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPen>

#include "platform/report/layout/text_measure.h"
#include "platform/report/render/fonts.h"
#include "platform/report/render/line_geometry.h"

namespace kvarnis::report {
namespace {

// Keeps the alpha held in the top byte of the colour; the QColor constructor that takes a QRgb
// would ignore it.
QColor toQColor(Color c) { return QColor::fromRgba(c); }

QRectF scaled(const RectMm& r, double s) { return QRectF(r.x * s, r.y * s, r.width * s, r.height * s); }

// The floor of 0.5 device units keeps thin lines visible at small scales: 0.1 mm at 2 units per mm
// would be only 0.2. Flat caps end a line exactly at its endpoints, so frame sides do not stick
// out past the item.
QPen pen(Color c, double widthMm, double scale) {
    QPen p(toQColor(c));
    p.setWidthF(std::max(widthMm * scale, 0.5));
    p.setCapStyle(Qt::FlatCap);
    return p;
}

void paintFrame(QPainter& painter, const PreparedItem& item, double scale) {
    if (!item.frame.any()) return;
    painter.setPen(pen(item.color, item.frame.width, scale));
    const QRectF r = scaled(item.rect, scale);
    if (item.frame.left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.frame.top) painter.drawLine(r.topLeft(), r.topRight());
    if (item.frame.right) painter.drawLine(r.topRight(), r.bottomRight());
    if (item.frame.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// The font of the previous text, kept while the next ones use the same.
struct FontState {
    bool valid = false;
    ReportFont font;
    // In device units for the scale in use, so it holds only while the scale stays the same.
    double ascent = 0;
};

// Fill, text and frame are painted in that order, so the frame stays on top; an item without lines
// still gets its fill and frame.
void paintText(QPainter& painter, const PreparedItem& item, const PreparedReport& report, double scale,
               FontState& state) {
    if (item.fill != kNoColor) painter.fillRect(scaled(item.rect, scale), toQColor(item.fill));
    if (!item.lines.empty()) {
        if (!state.valid || !(state.font == item.font)) {
            QFont font = toQFont(item.font);
            const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
            // The point size becomes millimetres, then device units, then points of this device. A
            // 10 pt font at 96 dpi and 200 % (7.559 units per mm) is 26.67 units high and is set
            // as 20 pt.
            const double pixels = item.font.size * 25.4 / 72.0 * scale;  // em height in device units
            font.setPointSizeF(pixels * 72.0 / dpi);
            painter.setFont(font);
            state.ascent = QFontMetricsF(font, painter.device()).ascent();
            state.font = item.font;
            state.valid = true;
        }
        painter.setPen(toQColor(item.color));
        TextMeasure& measure = defaultTextMeasure();
        for (std::size_t i = 0; i < item.lines.size(); ++i) {
            const std::string line = report.resolvedLine(item, item.lines[i]);
            // lineLeft ignores the width for left alignment, so measuring is skipped there.
            const double width = item.hAlign == HAlign::Left ? 0 : measure.textWidth(item.font, line);
            const double x = lineLeft(item, width) * scale;
            // drawText takes the baseline, hence the ascent added to the line's top; it is already
            // in device units and must not be scaled again.
            const double y = lineTop(item, i) * scale + state.ascent;
            painter.drawText(QPointF(x, y), QString::fromStdString(line));
        }
    }
    paintFrame(painter, item, scale);
}

void paintPicture(QPainter& painter, const PreparedItem& item, const PreparedReport& report, double scale) {
    // A picture that is missing or cannot be decoded is left out, and the rest of the page is
    // still painted.
    if (item.picture < 0 || item.picture >= static_cast<int>(report.pictures.size())) return;
    const std::string& bytes = report.pictures[static_cast<std::size_t>(item.picture)];
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) return;
    QRectF target = scaled(item.rect, scale);
    if (item.keepAspect && image.width() > 0 && image.height() > 0) {
        // An image of 200 by 100 pixels in a target of 50 by 50 is fitted to 50 by 25 and moved
        // down by 12.5 to sit in the middle.
        const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.topLeft() + QPointF((target.width() - fitted.width()) / 2,
                                                   (target.height() - fitted.height()) / 2),
                        fitted);
    }
    painter.drawImage(target, image);
}

}  // namespace

void paintPage(QPainter& painter, const PreparedPage& page, const PreparedReport& report, double scale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // One state per page: restore() below takes the painter's font back, so a state carried over
    // would skip a setFont that is needed.
    FontState fontState;
    for (const PreparedItem& item : page.items) {
        switch (item.kind) {
            case ObjectKind::Text: paintText(painter, item, report, scale, fontState); break;
            case ObjectKind::Line:
                painter.setPen(pen(item.color, item.lineWidth, scale));
                painter.drawLine(QPointF(item.rect.x * scale, item.rect.y * scale),
                                 QPointF(item.rect.right() * scale, item.rect.bottom() * scale));
                break;
            case ObjectKind::Rectangle:
                // Width 0 means no outline; pen() would still give one of 0.5 units.
                if (item.lineWidth > 0) painter.setPen(pen(item.color, item.lineWidth, scale));
                else painter.setPen(Qt::NoPen);
                painter.setBrush(item.fill != kNoColor ? QBrush(toQColor(item.fill)) : QBrush(Qt::NoBrush));
                painter.drawRect(scaled(item.rect, scale));
                painter.setBrush(Qt::NoBrush);
                break;
            case ObjectKind::Picture: paintPicture(painter, item, report, scale); break;
        }
    }
    painter.restore();
}

}  // namespace kvarnis::report
