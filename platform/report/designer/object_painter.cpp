/*
 * Draws one template object into a pixel box, choosing the drawing by the object's kind.
 * paintObject saves the painter's state, calls the helper for the kind and restores the state, so
 * the helpers may change pen, brush and font freely. Sizes kept in mm or points become pixels
 * through the scale. Objects that would otherwise be invisible get a dotted outline.
 */
#include "platform/report/designer/object_painter.h"

#include <QImage>
#include <algorithm>

#include "platform/report/designer/band_captions.h"
#include "platform/report/render/fonts.h"

namespace kvarnis::report::designer {

namespace {

// Reads the value as Qt's QRgb, alpha included. Test a fill for kNoColor before converting it.
QColor toQColor(Color c) {
    return QColor::fromRgba(static_cast<QRgb>(c));
}

// Never thinner than one pixel: 0.3 mm at 2 pixels per mm would be 0.6, and is drawn as 1.
QPen linePen(Color color, double widthMm, double scale) {
    QPen pen(toQColor(color));
    pen.setWidthF(std::max(1.0, widthMm * scale));
    return pen;
}

void paintOutline(QPainter& painter, const QRectF& box) {
    QPen pen(QColor(150, 150, 150));
    pen.setStyle(Qt::DotLine);
    // Width 0 is Qt's cosmetic pen, one pixel wide under any painter transformation.
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
}

void paintText(QPainter& painter, const ReportObject& object, const QRectF& box, double scale) {
    if (object.fill != kNoColor) painter.fillRect(box, toQColor(object.fill));
    // The size is set in pixels so that it follows the scale and not the screen's resolution. For
    // 12 points at 4 pixels per mm: 12 * 25.4 / 72 is 4.23 mm, times 4 is 16.9, rounded to 17.
    QFont font = toQFont(object.font);
    // Points to millimetres to pixels.
    font.setPixelSize(std::max(1, static_cast<int>(object.font.size * 25.4 / 72.0 * scale + 0.5)));
    painter.setFont(font);
    painter.setPen(toQColor(object.color));
    int flags = 0;
    switch (object.hAlign) {
        case HAlign::Left: flags |= Qt::AlignLeft; break;
        case HAlign::Center: flags |= Qt::AlignHCenter; break;
        case HAlign::Right: flags |= Qt::AlignRight; break;
    }
    switch (object.vAlign) {
        case VAlign::Top: flags |= Qt::AlignTop; break;
        case VAlign::Center: flags |= Qt::AlignVCenter; break;
        case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (object.wordWrap) flags |= Qt::TextWordWrap;
    // The clip holds for the text alone. Frame lines are centred on the box edges, so they would
    // lose their outer half if it were still set.
    painter.save();
    painter.setClipRect(box);
    painter.drawText(box, flags, QString::fromStdString(object.text));
    painter.restore();

    const FrameLines& frame = object.frame;
    if (!frame.any()) {
        paintOutline(painter, box);
        return;
    }
    painter.setPen(linePen(object.color, frame.width, scale));
    if (frame.left) painter.drawLine(box.topLeft(), box.bottomLeft());
    if (frame.top) painter.drawLine(box.topLeft(), box.topRight());
    if (frame.right) painter.drawLine(box.topRight(), box.bottomRight());
    if (frame.bottom) painter.drawLine(box.bottomLeft(), box.bottomRight());
}

void paintPicture(QPainter& painter, const ReportObject& object, const QRectF& box) {
    const QImage image = QImage::fromData(
        reinterpret_cast<const uchar*>(object.pictureData.data()), static_cast<int>(object.pictureData.size()));
    // Both an object without picture data and data Qt cannot decode end up here and show the
    // caption instead.
    if (image.isNull()) {
        paintOutline(painter, box);
        painter.setPen(QColor(120, 120, 120));
        painter.drawText(box, Qt::AlignCenter, QString::fromUtf8(objectCaption(ObjectKind::Picture)));
        return;
    }
    QRectF target = box;
    if (object.keepAspect) {
        // A 200 x 100 image in a 100 x 100 box becomes 100 x 50 and is centred, with 25 pixels
        // free above and below.
        const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(box.topLeft(), fitted);
        target.moveCenter(box.center());
    }
    painter.drawImage(target, image);
}

}  // namespace

void paintObject(QPainter& painter, const ReportObject& object, const QRectF& box, double scale) {
    painter.save();
    switch (object.kind) {
        case ObjectKind::Text:
            paintText(painter, object, box, scale);
            break;
        case ObjectKind::Line:
            painter.setPen(linePen(object.color, object.lineWidth, scale));
            painter.drawLine(box.topLeft(), box.bottomRight());
            break;
        case ObjectKind::Rectangle:
            painter.setBrush(object.fill == kNoColor ? QBrush(Qt::NoBrush) : QBrush(toQColor(object.fill)));
            // Width 0 means no border. It needs its own case because linePen would widen it to one
            // pixel.
            if (object.lineWidth > 0) painter.setPen(linePen(object.color, object.lineWidth, scale));
            else painter.setPen(Qt::NoPen);
            painter.drawRect(box);
            if (object.lineWidth <= 0 && object.fill == kNoColor) paintOutline(painter, box);
            break;
        case ObjectKind::Picture:
            paintPicture(painter, object, box);
            break;
    }
    painter.restore();
}

}  // namespace kvarnis::report::designer
