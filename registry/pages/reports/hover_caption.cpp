/*
 * Switches a flat button between two colours as the mouse and the keyboard focus come and go. The
 * event handlers decide the state and hand it to setHighlighted, which writes it into palette and
 * font; hovered_ lets a loss of focus take the mouse into account.
 */
#include "registry/pages/reports/hover_caption.h"

#include <QFocusEvent>

namespace kvarnis::registry {

HoverCaption::HoverCaption(const QString& text, QColor normal, QColor highlight, QWidget* parent)
    : QPushButton(text, parent), normal_(normal), highlight_(highlight) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
    // Left-aligned text without a button's frame; only the colour changes.
    setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding: 4px 2px; }"));
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    setFont(f);
    setHighlighted(false);
}

QColor HoverCaption::textColor() const { return palette().color(QPalette::ButtonText); }

void HoverCaption::setHighlighted(bool on) {
    highlighted_ = on;
    QPalette p = palette();
    const QColor colour = on ? highlight_ : normal_;
    // The Disabled group is left out, so a disabled caption keeps its ordinary disabled colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::ButtonText, colour);
    setPalette(p);
    // Starting from the current font keeps the constructor's enlarged size.
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void HoverCaption::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    setHighlighted(true);
    QPushButton::enterEvent(event);
}

void HoverCaption::leaveEvent(QEvent* event) {
    hovered_ = false;
    // Moving the mouse away must not clear the highlight of a focused caption.
    setHighlighted(hasFocus());
    QPushButton::leaveEvent(event);
}

void HoverCaption::focusInEvent(QFocusEvent* event) {
    setHighlighted(true);
    QPushButton::focusInEvent(event);
}

void HoverCaption::focusOutEvent(QFocusEvent* event) {
    setHighlighted(hovered_);
    QPushButton::focusOutEvent(event);
}

}  // namespace kvarnis::registry
