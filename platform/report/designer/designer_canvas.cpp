/*
 * Draws the report's bands and objects and turns mouse and keyboard input into model commands. All
 * drawing and hit testing rest on bandGeometry(), which is computed anew from the model, so no
 * layout is cached. A drag lives in drag_ from press to release: the press records the object and
 * the grab point, updateDrag() works out a preview rectangle, and the release hands it to
 * placeObject() as a single edit. Until then the model's object is untouched, and painting shows
 * the preview in its place.
 */
#include "platform/report/designer/designer_canvas.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/report/designer/band_captions.h"
#include "platform/report/designer/mm_text.h"
#include "platform/report/designer/object_painter.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::report::designer {

namespace {

constexpr double kMargin = 8;          // around the bands, pixels
constexpr double kCaptionHeight = 18;  // the band name strip
constexpr double kHandleSize = 7;
constexpr double kLineGrab = 4;        // how near a line a click still hits it

// Projects p onto the line through a and b and limits the foot to the segment. With a = (0,0), b =
// (10,0) and p = (13,4), t is 1.3, cut to 1, so the distance is measured to b and is 5. A segment
// of no length takes t = 0 and gives the distance to a.
double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    double t = length2 > 0 ? QPointF::dotProduct(p - a, ab) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

}  // namespace

DesignerCanvas::DesignerCanvas(DesignerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("canvas"));
    setAccessibleName(QStringLiteral("Полосы отчета"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAutoFillBackground(false);
    refresh();
}

// Stacks the bands without gaps, each as an 18 pixel strip followed by its area. A first band 10
// mm high has its strip from y = 8 to 26 and its area from 26 to 66, where the next strip begins.
// The result has the same indices as the report's bands.
std::vector<DesignerCanvas::BandGeometry> DesignerCanvas::bandGeometry() const {
    std::vector<BandGeometry> result;
    const double width = model_.report().printableWidth() * kScale;
    double y = kMargin;
    for (const ReportBand& band : model_.report().bands) {
        BandGeometry g;
        g.caption = QRectF(kMargin, y, width, kCaptionHeight);
        y += kCaptionHeight;
        g.area = QRectF(kMargin, y, width, band.height * kScale);
        y += band.height * kScale;
        result.push_back(g);
    }
    return result;
}

QSize DesignerCanvas::sizeHint() const {
    const auto bands = bandGeometry();
    const double width = model_.report().printableWidth() * kScale + 2 * kMargin;
    // With no bands, room for one strip is left: 8 + 18 + 8 = 34 pixels high.
    const double height = (bands.empty() ? kMargin + kCaptionHeight : bands.back().area.bottom()) + kMargin;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QPointF DesignerCanvas::pointOf(int band, double xMm, double yMm) const {
    const auto bands = bandGeometry();
    // A band index out of range, -1 included, throws std::out_of_range here, so callers check the
    // band first.
    const QRectF area = bands.at(static_cast<std::size_t>(band)).area;
    return {area.left() + xMm * kScale, area.top() + yMm * kScale};
}

QRectF DesignerCanvas::objectBox(int band, const RectMm& rect) const {
    const QPointF corner = pointOf(band, rect.x, rect.y);
    return {corner, QSizeF(rect.width * kScale, rect.height * kScale)};
}

// While the object is being dragged its handles follow the preview rectangle and band. Each handle
// is a 7 pixel square centred on its point, so half of it lies outside the object.
std::vector<DesignerCanvas::Handle> DesignerCanvas::handles(ObjectRef ref) const {
    const ReportObject* object = model_.object(ref);
    if (!object) return {};
    const RectMm& rect = drag_ && drag_->ref == ref ? drag_->rect : object->rect;
    const int band = drag_ && drag_->ref == ref ? drag_->band : ref.band;
    const QRectF box = objectBox(band, rect);
    const auto at = [](QPointF centre, int edges) {
        return Handle{QRectF(centre.x() - kHandleSize / 2, centre.y() - kHandleSize / 2, kHandleSize, kHandleSize),
                      edges};
    };
    // A line runs from the top left to the bottom right of its rectangle, so two corners are
    // enough to resize it.
    if (object->kind == ObjectKind::Line)  // its two ends
        return {at(box.topLeft(), Left | Top), at(box.bottomRight(), Right | Bottom)};
    const QPointF c = box.center();
    return {at(box.topLeft(), Left | Top),          at({c.x(), box.top()}, Top),
            at(box.topRight(), Right | Top),        at({box.right(), c.y()}, Right),
            at(box.bottomRight(), Right | Bottom),  at({c.x(), box.bottom()}, Bottom),
            at(box.bottomLeft(), Left | Bottom),    at({box.left(), c.y()}, Left)};
}

// Only y counts: a point beside a band still belongs to it. The strip is part of the band, and the
// bottom edge belongs to the next one.
int DesignerCanvas::bandAt(QPointF point, bool nearest) const {
    const auto bands = bandGeometry();
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (point.y() >= bands[i].caption.top() && point.y() < bands[i].area.bottom()) return static_cast<int>(i);
    if (!nearest || bands.empty()) return -1;
    // The bands touch each other, so a point that hit none lies above the first or below the last.
    return point.y() < bands.front().caption.top() ? 0 : static_cast<int>(bands.size()) - 1;
}

// Tells three cases apart: an object, a band with object -1 when its bare surface was hit, and an
// empty reference when no band was.
ObjectRef DesignerCanvas::objectAt(QPointF point) const {
    const int band = bandAt(point, false);
    if (band < 0) return {};
    const auto& objects = model_.report().bands[static_cast<std::size_t>(band)].objects;
    // The last drawn lies on top.
    for (int i = static_cast<int>(objects.size()) - 1; i >= 0; --i) {
        const ReportObject& object = objects[static_cast<std::size_t>(i)];
        const QRectF box = objectBox(band, object.rect);
        // A line's box can have no height or width, so it is hit by distance instead, up to 4
        // pixels away.
        const bool hit = object.kind == ObjectKind::Line
                             ? distanceToSegment(point, box.topLeft(), box.bottomRight()) <= kLineGrab
                             : box.contains(point);
        if (hit) return {band, i};
    }
    return {band, -1};
}

// Keeps exceptions inside the event handler, since Qt does not support throwing through its event
// loop. It does not call refresh().
template <class F>
void DesignerCanvas::guarded(F&& command) {
    try {
        command();
    } catch (const std::exception& error) {
        widgets::showError(this, error);
    }
}

void DesignerCanvas::refresh() {
    // The size follows the number and height of the bands, so it is set anew before each redraw.
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
    const QString description = selectionDescription();
    // The event is sent only when the words differ, so a plain redraw does not make a screen
    // reader repeat the selection.
    if (description != accessibleDescription()) {
        setAccessibleDescription(description);
        if (QAccessible::isActive()) {
            QAccessibleEvent event(this, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

QString DesignerCanvas::selectionDescription() const {
    if (const ReportObject* object = model_.selectedObject()) {
        const ReportBand& band = *model_.band(model_.selection().band);
        QString text = QStringLiteral("Выбран объект «%1» на полосе «%2»")
                           .arg(QString::fromUtf8(objectCaption(object->kind)), QString::fromUtf8(bandCaption(band.kind)));
        if (object->kind == ObjectKind::Text) text += QStringLiteral(": ") + QString::fromStdString(object->text);
        // arg() applies to this literal alone, before the join, so a "%1" inside the object's own
        // text stays as it is.
        return text + QStringLiteral(". X %1 мм, Y %2 мм, ширина %3 мм, высота %4 мм")
                          .arg(mmText(object->rect.x), mmText(object->rect.y), mmText(object->rect.width),
                               mmText(object->rect.height));
    }
    if (const ReportBand* band = model_.band(model_.selectedBand()))
        return QStringLiteral("Выбрана полоса «%1», высота %2 мм, объектов: %3")
            .arg(QString::fromUtf8(bandCaption(band->kind)), mmText(band->height))
            .arg(band->objects.size());
    return QStringLiteral("В отчете нет полос");
}

// Paints from back to front: the bands with their objects, then the dragged object, then the
// selection frame and handles, and last the focus frame. The later parts are not clipped to a
// band, so a preview can reach across bands.
void DesignerCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(200, 200, 200));
    const auto bands = bandGeometry();
    const auto& report = model_.report();
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const int index = static_cast<int>(i);
        const bool selected = index == model_.selectedBand();
        painter.fillRect(bands[i].caption, selected ? QColor(180, 200, 235) : QColor(225, 225, 225));
        painter.setPen(Qt::black);
        painter.drawText(bands[i].caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(bandCaption(report.bands[i].kind)));
        painter.fillRect(bands[i].area, Qt::white);
        painter.setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
        painter.drawLine(bands[i].area.bottomLeft(), bands[i].area.bottomRight());
        painter.save();
        // Objects are cut off at the top and bottom of their band, with a handle's width to spare
        // at the sides.
        painter.setClipRect(bands[i].area.adjusted(-kHandleSize, 0, kHandleSize, 0));
        const auto& objects = report.bands[i].objects;
        for (std::size_t j = 0; j < objects.size(); ++j) {
            const ObjectRef ref{index, static_cast<int>(j)};
            if (drag_ && drag_->ref == ref && drag_->moved) continue;  // drawn where it goes, below
            paintObject(painter, objects[j], objectBox(index, objects[j].rect), kScale);
        }
        painter.restore();
    }
    if (drag_ && drag_->moved) {
        // The preview is painted from a copy that carries the new rectangle; the model's object
        // keeps its place until the release.
        ReportObject ghost = *model_.object(drag_->ref);
        ghost.rect = drag_->rect;
        painter.setOpacity(0.7);
        paintObject(painter, ghost, objectBox(drag_->band, drag_->rect), kScale);
        painter.setOpacity(1);
    }
    const ObjectRef selection = model_.selection();
    if (const ReportObject* object = model_.object(selection)) {
        const bool dragged = drag_ && drag_->ref == selection;
        const QRectF box = objectBox(dragged ? drag_->band : selection.band, dragged ? drag_->rect : object->rect);
        painter.setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        if (object->kind != ObjectKind::Line) painter.drawRect(box);
        painter.setPen(QColor(0, 90, 200));
        painter.setBrush(QColor(0, 90, 200));
        for (const Handle& h : handles(selection)) painter.drawRect(h.box);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPointF point = event->position();
    Drag drag;
    drag.pressPoint = point;
    const ObjectRef selected = model_.selection();
    // Handles are tried before objects because they stick out of the selected object and may cover
    // a neighbour. Without this order, pressing such a handle would select the neighbour instead
    // of resizing.
    for (const Handle& h : handles(selected))
        if (h.box.contains(point)) {
            drag.ref = selected;
            drag.edges = h.edges;
            break;
        }
    if (!drag.ref.valid()) {
        const ObjectRef hit = objectAt(point);
        if (!hit.valid()) {
            // A press on a bare band selects the band and starts no drag.
            drag_.reset();
            if (hit.band >= 0) model_.selectBand(hit.band);
            return;
        }
        drag.ref = hit;
        if (hit != selected) model_.select(hit);
    }
    // Read after select(), so the starting rectangle is that of the object now selected.
    const ReportObject& object = *model_.object(drag.ref);
    drag.original = drag.rect = object.rect;
    drag.band = drag.ref.band;
    const QPointF corner = pointOf(drag.ref.band, object.rect.x, object.rect.y);
    // Keeps the object from jumping to the pointer: when it is grabbed 12 pixels right of its
    // corner, the corner stays 3 mm left of the pointer throughout the move.
    drag.grabMm = (point - corner) / kScale;
    drag_ = drag;
}

// Works out the preview from the starting rectangle and the current pointer, not from the previous
// step, so rounding to the grid does not add up over a long drag.
void DesignerCanvas::updateDrag(QPointF point) {
    Drag& d = *drag_;
    // A shift of less than 3 pixels, counted as |dx| + |dy|, is still a click. Once the drag has
    // begun, coming back near the press point does not end it.
    if (!d.moved && (point - d.pressPoint).manhattanLength() < 3) return;
    d.moved = true;
    const double dx = (point.x() - d.pressPoint.x()) / kScale;
    const double dy = (point.y() - d.pressPoint.y()) / kScale;
    RectMm r = d.original;
    if (d.edges == 0) {
        // The position is taken relative to the band under the pointer, because a move may cross
        // bands. With the pointer 51 pixels right of the band's corner and a grab offset of 3 mm,
        // x is 12.75 - 3 = 9.75, which snaps to 10.
        d.band = bandAt(point, true);
        const QPointF bandCorner = pointOf(d.band, 0, 0);
        r.x = snapToGrid((point.x() - bandCorner.x()) / kScale - d.grabMm.x());
        r.y = snapToGrid((point.y() - bandCorner.y()) / kScale - d.grabMm.y());
    } else {
        const bool line = model_.object(d.ref)->kind == ObjectKind::Line;
        // A line may be flat in one direction; other objects keep at least 1 mm.
        const double minimum = line ? 0 : 1;
        // The right side stays fixed. For x = 10 and width 40, dragging by 12 pixels moves x to 13
        // and leaves a width of 37; dragging too far stops x at 49 with a width of 1. The top edge
        // works the same way downwards.
        if (d.edges & Left) {
            r.x = std::min(snapToGrid(d.original.x + dx), d.original.right() - minimum);
            r.width = d.original.right() - r.x;
        }
        if (d.edges & Right) r.width = std::max(snapToGrid(d.original.right() + dx) - d.original.x, minimum);
        if (d.edges & Top) {
            r.y = std::min(snapToGrid(d.original.y + dy), d.original.bottom() - minimum);
            r.height = d.original.bottom() - r.y;
        }
        if (d.edges & Bottom) r.height = std::max(snapToGrid(d.original.bottom() + dy) - d.original.y, minimum);
    }
    d.rect = r;
    update();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!drag_ || !(event->buttons() & Qt::LeftButton)) return;
    updateDrag(event->position());
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!drag_ || event->button() != Qt::LeftButton) return;
    // The release may come at a point no move event reported, so the preview is brought up to date
    // first.
    updateDrag(event->position());
    const Drag d = *drag_;
    // Cleared before the command runs, because placeObject() notifies listeners and may give the
    // object another index; a redraw must not find the old reference in drag_.
    drag_.reset();
    if (d.moved) guarded([&] { model_.placeObject(d.ref, d.rect, d.band); });
    update();
}

// Returns false when there is no further object in that direction. event() then leaves the key to
// QWidget, which moves the focus on, so Tab does not get stuck in the canvas.
bool DesignerCanvas::selectNextObject(bool backwards) {
    // All objects of all bands in drawing order; the band alone counts as the
    // place before its first object.
    std::vector<ObjectRef> order;
    const auto& bands = model_.report().bands;
    for (std::size_t b = 0; b < bands.size(); ++b)
        for (std::size_t o = 0; o < bands[b].objects.size(); ++o)
            order.push_back({static_cast<int>(b), static_cast<int>(o)});
    if (order.empty()) return false;
    const auto current = std::find(order.begin(), order.end(), model_.selection());
    if (current == order.end()) {
        if (backwards) return false;
        model_.select(order.front());
        return true;
    }
    if (backwards) {
        if (current == order.begin()) return false;
        model_.select(*(current - 1));
    } else {
        if (current + 1 == order.end()) return false;
        model_.select(*(current + 1));
    }
    return true;
}

bool DesignerCanvas::event(QEvent* event) {
    // Tab has to be caught here: QWidget::event() uses it to change the focus before
    // keyPressEvent() would see it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier; both are accepted.
        const bool backtab = key->key() == Qt::Key_Backtab ||
                             (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if ((tab || backtab) && selectNextObject(backtab)) {
            event->accept();
            return true;
        }
    }
    // The focus frame is drawn by paintEvent(), so gaining or losing the focus needs a redraw.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    return QWidget::event(event);
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    double dx = 0, dy = 0;
    switch (event->key()) {
        case Qt::Key_Left: dx = -kGridMm; break;
        case Qt::Key_Right: dx = kGridMm; break;
        case Qt::Key_Up: dy = -kGridMm; break;
        case Qt::Key_Down: dy = kGridMm; break;
        case Qt::Key_Delete:
            guarded([&] { model_.deleteSelection(); });
            return;
        case Qt::Key_Escape:
            if (model_.selection().valid()) {
                model_.selectBand(model_.selectedBand());
                return;
            }
            // With no object selected Escape is passed on to the parent widget.
            event->ignore();
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    if (control) {
        const int band = model_.selectedBand() + (dy > 0 ? 1 : dy < 0 ? -1 : 0);
        // Past the first or last band band() gives null and the selection stays. This also covers
        // a report without bands, where -1 + 1 = 0 is no band either.
        if (model_.band(band)) model_.selectBand(band);
        return;
    }
    guarded([&] {
        if (shift) model_.resizeSelection(dx, dy);
        else model_.moveSelection(dx, dy);
    });
}

}  // namespace kvarnis::report::designer
