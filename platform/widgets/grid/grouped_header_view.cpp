#include "platform/widgets/grid/grouped_header_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

#include "platform/widgets/grid/data_set_table_model.h"

namespace kvarnis::widgets::grid {
namespace {

// Blank space between a header cell's edge and its text.
constexpr int kTextMargin = 2;

int lineCount(const QString& text) { return text.isEmpty() ? 0 : int(text.count('\n')) + 1; }

}  // namespace

GroupedHeaderView::GroupedHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QHeaderView::sectionClicked, this, &GroupedHeaderView::onSectionClicked);
}

void GroupedHeaderView::setTitleLines(int lines) {
    titleLines_ = std::max(1, lines);
    updateGeometry();
    viewport()->update();
}

int GroupedHeaderView::headerHeight() const {
    return titleLines_ * fontMetrics().lineSpacing() + 2 * kTextMargin + 2;
}

int GroupedHeaderView::groupBandHeight() const {
    if (!model()) return 0;
    int lines = 0;
    for (int c = 0; c < count(); ++c) lines = std::max(lines, lineCount(groupText(c)));
    if (lines == 0) return 0;
    // The titles keep at least one line under the band.
    lines = std::min(lines, std::max(1, titleLines_ - 1));
    return std::min(lines * fontMetrics().lineSpacing() + 2 * kTextMargin, headerHeight() / 2);
}

QString GroupedHeaderView::groupText(int logicalIndex) const {
    if (!model()) return {};
    return model()->headerData(logicalIndex, orientation(), GroupTitleRole).toString();
}

QString GroupedHeaderView::titleText(int logicalIndex) const {
    if (!model()) return {};
    return model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
}

std::pair<int, int> GroupedHeaderView::groupSpan(int column) const {
    const QString group = groupText(column);
    if (group.isEmpty()) return {column, column};
    int first = visualIndex(column), last = first;
    while (first > 0 && groupText(logicalIndex(first - 1)) == group) --first;
    while (last + 1 < count() && groupText(logicalIndex(last + 1)) == group) ++last;
    return {logicalIndex(first), logicalIndex(last)};
}

// The header's height is fixed by its title lines and the widths by the
// declared columns, so neither hint measures the titles: measuring every
// title each time the layout asks is most of what building a grid costs.
QSize GroupedHeaderView::sizeHint() const { return QSize(length(), headerHeight()); }

QSize GroupedHeaderView::sectionSizeFromContents(int logicalIndex) const {
    return QSize(sectionSize(logicalIndex), headerHeight());
}

void GroupedHeaderView::drawCell(QPainter* painter, const QRect& rect, int logicalIndex,
                                 const QString& text) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text.clear();
    option.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(rect.adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin),
                      int(Qt::AlignCenter | Qt::TextWordWrap), text);
}

void GroupedHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    painter->save();
    const QString group = groupText(logicalIndex);
    const int band = group.isEmpty() ? 0 : groupBandHeight();
    drawCell(painter, rect.adjusted(0, band, 0, 0), logicalIndex, titleText(logicalIndex));
    if (band > 0) {
        // The band is drawn whole over the span and clipped to this section,
        // so that the sections of the span together show it once, centred.
        const auto [first, last] = groupSpan(logicalIndex);
        const int left = sectionViewportPosition(first);
        const int right = sectionViewportPosition(last) + sectionSize(last);
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), band));
        drawCell(painter, QRect(left, rect.top(), right - left, band), -1, group);
    }
    painter->restore();
}

void GroupedHeaderView::mousePressEvent(QMouseEvent* event) {
    pressY_ = event->position().toPoint().y();
    QHeaderView::mousePressEvent(event);
}

void GroupedHeaderView::onSectionClicked(int logicalIndex) {
    if (!model()) return;
    if (!groupText(logicalIndex).isEmpty() && pressY_ >= 0 && pressY_ < groupBandHeight()) return;
    emit titleClicked(model()->headerData(logicalIndex, orientation(), FieldNameRole).toString());
}

}  // namespace kvarnis::widgets::grid
