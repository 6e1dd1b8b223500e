#include "platform/report/preview/page_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/report/preview/preview_texts.h"
#include "platform/report/render/paint_page.h"

namespace kvarnis::report::preview {
namespace {

const QColor kDesk(0x80, 0x80, 0x80);
const QColor kPageEdge(0x40, 0x40, 0x40);
// Found texts are multiplied into the page, so the letters stay black.
const QColor kHit(0xFF, 0xEB, 0x3B);
const QColor kCurrentHit(0xFF, 0x98, 0x00);
constexpr int kLineStep = 20;  // pixels an arrow key scrolls

}  // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Always shown, so fitting the width never makes the bar come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(kLineStep);
    horizontalScrollBar()->setSingleStep(kLineStep);
    viewport()->setAutoFillBackground(false);
    scale_ = pixelsPerMm() * kDefaultZoomPercent / 100.0;
    updateAccessibleText();
}

double PageView::pixelsPerMm() const { return logicalDpiX() / 25.4; }

int PageView::pageCount() const { return report_ ? report_->pageCount() : 0; }

void PageView::setReport(const PreparedReport* report) {
    report_ = report;
    interrupted_ = false;
    hits_.clear();
    currentHit_ = -1;
    current_ = 0;
    widestPage_ = tallestPage_ = 0;
    relayout();
    scrollToY(0);
    horizontalScrollBar()->setValue(0);
    updateAccessibleText();
    emit currentPageChanged(current_);
}

void PageView::pagesAdded() {
    const int laidOut = static_cast<int>(tops_.size()) - 1;
    bool largerPage = false;
    for (int i = laidOut; i < pageCount(); ++i) {
        const auto& page = report_->page(i);
        largerPage = largerPage || page.width > widestPage_ || page.height > tallestPage_;
    }
    if (largerPage && zoom_.kind != Zoom::Kind::Percent) {
        relayout();
    } else {
        layoutFrom(laidOut);
        updateScrollBars();
    }
    updateAccessibleText();
    viewport()->update();
}

void PageView::setInterrupted(bool interrupted) {
    interrupted_ = interrupted;
    updateAccessibleText();
}

ZoomGeometry PageView::zoomGeometry() const {
    ZoomGeometry g;
    g.page = QSizeF(widestPage_, tallestPage_);
    g.viewport = QSizeF(viewport()->size());
    g.margin = kMargin;
    g.unitsToPixels = pixelsPerMm();
    return g;
}

void PageView::setZoom(const Zoom& zoom) {
    zoom_ = zoom;
    relayout();
    // A whole page is shown from its top, or it would not be whole.
    if (zoom_.kind == Zoom::Kind::WholePage) goToPage(current_);
}

void PageView::relayout() {
    // Where the view stands within the current page, in millimetres, so the
    // same spot stays at the top after the scale changes.
    const int anchor = std::min(current_, static_cast<int>(tops_.size()) - 1);
    const double offsetMm = (verticalScrollBar()->value() + kMargin - tops_[anchor]) / scale_;

    widestPage_ = tallestPage_ = 0;
    for (int i = 0; i < pageCount(); ++i) {
        widestPage_ = std::max(widestPage_, report_->page(i).width);
        tallestPage_ = std::max(tallestPage_, report_->page(i).height);
    }
    const double old = scale_;
    scale_ = zoomScale(zoom_, zoomGeometry());
    tops_.assign(1, kMargin);
    layoutFrom(0);
    // A shorter content clamps the scroll position; the current page is
    // still the anchor, not whatever page the clamping shows at the top.
    navigating_ = true;
    updateScrollBars();
    navigating_ = false;
    if (anchor < pageCount()) scrollToY(tops_[anchor] - kMargin + offsetMm * scale_);
    viewport()->update();
    if (old != scale_) emit scaleChanged(scale_);
}

void PageView::layoutFrom(int firstPage) {
    tops_.resize(static_cast<std::size_t>(firstPage) + 1);
    for (int i = firstPage; i < pageCount(); ++i) {
        const auto& page = report_->page(i);
        widestPage_ = std::max(widestPage_, page.width);
        tallestPage_ = std::max(tallestPage_, page.height);
        tops_.push_back(tops_.back() + page.height * scale_ + kMargin);
    }
}

void PageView::updateScrollBars() {
    const QSize room = viewport()->size();
    const double contentHeight = tops_.back();
    const double contentWidth = widestPage_ * scale_ + 2 * kMargin;
    verticalScrollBar()->setPageStep(room.height());
    verticalScrollBar()->setRange(
        0, std::max(0, static_cast<int>(std::ceil(contentHeight)) - room.height()));
    horizontalScrollBar()->setPageStep(room.width());
    horizontalScrollBar()->setRange(
        0, std::max(0, static_cast<int>(std::ceil(contentWidth)) - room.width()));
}

QRectF PageView::pageRect(int index) const {
    if (index < 0 || index >= static_cast<int>(tops_.size()) - 1) return {};
    const auto& page = report_->page(index);
    const double width = page.width * scale_;
    const double room = viewport()->width();
    const double contentWidth = widestPage_ * scale_ + 2 * kMargin;
    const double x = contentWidth <= room ? (room - width) / 2
                                          : kMargin + (widestPage_ - page.width) * scale_ / 2 -
                                                horizontalScrollBar()->value();
    return {x, tops_[index] - verticalScrollBar()->value(), width, page.height * scale_};
}

void PageView::scrollToY(double y) {
    navigating_ = true;
    verticalScrollBar()->setValue(static_cast<int>(std::lround(y)));
    navigating_ = false;
}

void PageView::goToPage(int index) {
    if (pageCount() == 0) return;
    index = std::clamp(index, 0, pageCount() - 1);
    scrollToY(tops_[index] - kMargin);
    setCurrent(index);
}

void PageView::setCurrent(int index) {
    if (index == current_) return;
    current_ = index;
    updateAccessibleText();
    emit currentPageChanged(current_);
}

void PageView::syncCurrentFromScroll() {
    if (pageCount() == 0) return;
    // The first page whose lower edge (with the gap under it) is below the
    // top of the view.
    const double top = verticalScrollBar()->value() + kMargin;
    const auto next = std::upper_bound(tops_.begin() + 1, tops_.end(), top);
    const int index = static_cast<int>(next - tops_.begin()) - 1;
    setCurrent(std::clamp(index, 0, pageCount() - 1));
}

void PageView::scrollContentsBy(int, int) {
    if (!navigating_) syncCurrentFromScroll();
    viewport()->update();
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (zoom_.kind == Zoom::Kind::Percent) {
        updateScrollBars();
        viewport()->update();
    } else {
        relayout();
    }
}

void PageView::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_PageDown:
            goToPage(current_ + 1);
            break;
        case Qt::Key_PageUp:
            goToPage(current_ - 1);
            break;
        case Qt::Key_Home:
            if (ctrl) {
                goToPage(0);
            } else if (current_ < pageCount()) {
                scrollToY(tops_[current_] - kMargin);
            }
            break;
        case Qt::Key_End:
            if (ctrl) {
                goToPage(pageCount() - 1);
            } else if (current_ < pageCount()) {
                scrollToY(tops_[current_ + 1] - viewport()->height());
            }
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    event->accept();
}

void PageView::setHits(std::vector<TextHit> hits, int current) {
    hits_ = std::move(hits);
    currentHit_ = current >= 0 && current < static_cast<int>(hits_.size()) ? current : -1;
    showCurrentHit();
    viewport()->update();
}

void PageView::showCurrentHit() {
    if (currentHit_ < 0) return;
    const TextHit& hit = hits_[static_cast<std::size_t>(currentHit_)];
    if (hit.page >= static_cast<int>(tops_.size()) - 1) return;
    const double top = tops_[hit.page] + hit.rect.y * scale_;
    const double bottom = top + hit.rect.height * scale_;
    const double viewTop = verticalScrollBar()->value();
    const double viewHeight = viewport()->height();
    if (top < viewTop || bottom > viewTop + viewHeight) scrollToY(top - viewHeight / 3);

    const QRectF page = pageRect(hit.page);
    const double left = page.x() + hit.rect.x * scale_;
    const double right = left + hit.rect.width * scale_;
    if (left < 0 || right > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        static_cast<int>(left - viewport()->width() / 3));
    setCurrent(hit.page);
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kDesk);
    if (pageCount() == 0) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const double viewTop = verticalScrollBar()->value();
    const double viewBottom = viewTop + viewport()->height();
    const int laidOut = static_cast<int>(tops_.size()) - 1;
    const auto after = std::upper_bound(tops_.begin() + 1, tops_.end(), viewTop);
    for (int i = static_cast<int>(after - tops_.begin()) - 1; i < laidOut && tops_[i] < viewBottom;
         ++i) {
        const QRectF rect = pageRect(i);
        painter.setPen(kPageEdge);
        painter.setBrush(Qt::white);
        painter.drawRect(rect.adjusted(-0.5, -0.5, 0.5, 0.5));

        painter.save();
        painter.translate(rect.topLeft());
        painter.setClipRect(QRectF(QPointF(0, 0), rect.size()));
        paintPage(painter, report_->page(i), *report_, scale_);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.setPen(Qt::NoPen);
        for (std::size_t h = 0; h < hits_.size(); ++h) {
            if (hits_[h].page != i) continue;
            const RectMm& r = hits_[h].rect;
            painter.setBrush(static_cast<int>(h) == currentHit_ ? kCurrentHit : kHit);
            painter.drawRect(
                QRectF(r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_));
        }
        painter.restore();
    }
}

void PageView::updateAccessibleText() {
    if (!report_) {
        setAccessibleName(QStringLiteral("Страницы отчета"));
        setAccessibleDescription({});
        return;
    }
    // Set only when changed: every change is announced to screen readers,
    // and the caption is refreshed with each batch of prepared pages.
    const QString name = pageCaption(current_, *report_, interrupted_);
    if (name != accessibleName()) setAccessibleName(name);
    const QString text = pageText(*report_, current_);
    if (text != accessibleDescription()) setAccessibleDescription(text);
}

}  // namespace kvarnis::report::preview
