#pragma once
// GroupedHeaderView: the two-level column header of the grids.
//
//   +-----------+---------------------------+-----------+
//   |           | group text (band)         |           |
//   |  title    +-------------+-------------+   title   |
//   |           | title       | title       |           |
//   +-----------+-------------+-------------+-----------+
//
// A group band spans the consecutive columns (in visual order) whose
// GroupTitleRole text is the same; a column without a group has its title
// over both levels. Texts come from the model's header data ("~" already
// turned into line breaks) and word-wrap. The band is as tall as the group
// texts' lines; the whole header is titleLines text lines tall.
//
// Clicking a column's title (not its group band) emits titleClicked with the
// column's field name (FieldNameRole).

#include <QHeaderView>
#include <utility>

namespace kvarnis::widgets::grid {

class GroupedHeaderView : public QHeaderView {
    Q_OBJECT
  public:
    explicit GroupedHeaderView(QWidget* parent = nullptr);

    // Height of the whole header in text lines (at least 1).
    void setTitleLines(int lines);
    int titleLines() const { return titleLines_; }
    // Height of the whole header in pixels.
    int headerHeight() const;
    // Height of the group band in pixels; 0 when no column has a group.
    int groupBandHeight() const;

    // The first and last logical column under the group band of `column`
    // (both `column` when the column has no group).
    std::pair<int, int> groupSpan(int column) const;
    QString groupText(int logicalIndex) const;
    QString titleText(int logicalIndex) const;

    QSize sizeHint() const override;

  signals:
    void titleClicked(const QString& fieldName);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void drawCell(QPainter* painter, const QRect& rect, int logicalIndex,
                  const QString& text) const;
    void onSectionClicked(int logicalIndex);

    int titleLines_ = 1;
    int pressY_ = -1;
};

}  // namespace kvarnis::widgets::grid
