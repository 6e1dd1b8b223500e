/*
 * Sizes and places a plain-text label that pops up below the pointer. The settings, filled
 * beforehand by a sizing function such as the default one here, cap the text's natural size; the
 * result is then kept inside the given screen before the window is shown.
 */
#include "platform/widgets/grid/cell_hint_window.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/widgets/grid/grid_text.h"

namespace kvarnis::widgets::grid {
namespace {

constexpr int kMargin = 3;
// How far below the pointer the hint stands.
constexpr int kPointerGap = 16;

}  // namespace

void defaultCellHintSizing(const CellHintRequest& request, CellHintSettings& settings) {
    settings.wordWrap = true;
    // For other fields, or with no field, maxWidth keeps the value it came in with.
    if (request.field && isLargeField(*request.field)) settings.maxWidth = 100;
    settings.maxHeight = request.screen.height();
}

CellHintWindow::CellHintWindow(QWidget* parent) : QLabel(parent, Qt::ToolTip) {
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(kMargin);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CellHintWindow::showHint(const QPoint& globalPos, const QString& text,
                              const CellHintSettings& settings, const QRect& screen) {
    settings_ = settings;
    setText(text);
    setAccessibleName(text);
    setWordWrap(settings.wordWrap);
    const int maxWidth = settings.maxWidth > 0 ? settings.maxWidth : screen.width();
    const int maxHeight = settings.maxHeight > 0 ? settings.maxHeight : screen.height();
    // Margin and frame count on both sides: with a frame 1 pixel wide this is 2 * (3 + 1) = 8.
    const int chrome = 2 * (kMargin + frameWidth());
    const int natural = QFontMetrics(font()).size(0, text).width() + chrome;
    // Text needing 340 pixels under a limit of 100 gets 100; the floor leaves one pixel for
    // content.
    const int width = std::max(chrome + 1, std::min(natural, maxWidth));
    const int height = settings.wordWrap ? heightForWidth(width) : sizeHint().height();
    resize(width, std::min(std::max(height, chrome + 1), maxHeight));
    QPoint place = globalPos + QPoint(0, kPointerGap);
    // std::clamp needs its upper bound not below the lower one, hence the inner max; an oversized
    // hint starts at the left edge.
    place.setX(std::clamp(place.x(), screen.left(),
                          std::max(screen.left(), screen.right() - this->width())));
    place.setY(std::clamp(place.y(), screen.top(),
                          std::max(screen.top(), screen.bottom() - this->height())));
    move(place);
    show();
    raise();
}

}  // namespace kvarnis::widgets::grid
