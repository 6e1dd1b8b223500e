#pragma once
// PageView: the pages of a prepared report one under another on a grey
// desk, painted by paintPage at the current zoom, with found texts
// highlighted. The report may still grow while it is shown: pagesAdded()
// lays out the pages that have come since.
//
// Keys: PgDn and PgUp go to the next and the previous page, Ctrl+Home and
// Ctrl+End to the first and the last, Home and End to the top and the bottom
// of the current page; the arrows scroll. The current page is the one a
// paging key went to, or after other scrolling the one at the top of the
// view. Its caption ("Страница 1 из 5") is the view's accessible name and its
// text the accessible description, so a screen reader follows the paging.

#include <QAbstractScrollArea>
#include <vector>

#include "platform/report/preview/zoom.h"
#include "platform/report/render/find_text.h"

namespace kvarnis::report::preview {

class PageView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    // Pixels kept free around and between pages.
    static constexpr double kMargin = 12;

    explicit PageView(QWidget* parent = nullptr);

    // Shows `report` (not owned; nullptr shows nothing) from its first page;
    // found texts are forgotten.
    void setReport(const PreparedReport* report);
    const PreparedReport* report() const { return report_; }
    // The report has more pages (or has become complete) since last told.
    void pagesAdded();
    // Its preparation failed: the pages there are is all there will be.
    void setInterrupted(bool interrupted);
    bool interrupted() const { return interrupted_; }

    int pageCount() const;
    int currentPage() const { return current_; }
    // Scrolls to the top of page `index` (kept within the pages) and makes it current.
    void goToPage(int index);

    Zoom zoom() const { return zoom_; }
    // Keeps the spot at the top of the view, or for a whole page the current
    // page's top.
    void setZoom(const Zoom& zoom);
    // Pixels per millimetre now, and the geometry the zoom is computed from.
    double scale() const { return scale_; }
    ZoomGeometry zoomGeometry() const;

    // Texts found, highlighted on their pages; `current` (an index into
    // `hits`, -1 for none) is marked apart and scrolled into view.
    void setHits(std::vector<TextHit> hits, int current);
    const std::vector<TextHit>& hits() const { return hits_; }
    int currentHit() const { return currentHit_; }

    // Where page `index` is drawn, in viewport coordinates.
    QRectF pageRect(int index) const;

  signals:
    void currentPageChanged(int index);
    // The scale changed: another zoom, or a fitting zoom after a resize.
    void scaleChanged(double scale);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // Recomputes the scale and every page's place, keeping the current
    // page's top where it was.
    void relayout();
    void layoutFrom(int firstPage);
    void updateScrollBars();
    void setCurrent(int index);
    void syncCurrentFromScroll();
    void scrollToY(double y);
    void showCurrentHit();
    void updateAccessibleText();
    double pixelsPerMm() const;

    const PreparedReport* report_ = nullptr;
    Zoom zoom_ = Zoom::ofPercent(kDefaultZoomPercent);
    double scale_ = 1;
    // Top of every laid-out page in content pixels; one more entry past the
    // last page is the content's height.
    std::vector<double> tops_{kMargin};
    double widestPage_ = 0;   // mm
    double tallestPage_ = 0;  // mm
    int current_ = 0;
    bool navigating_ = false;
    bool interrupted_ = false;
    std::vector<TextHit> hits_;
    int currentHit_ = -1;
};

}  // namespace kvarnis::report::preview
