#pragma once
// CheckBoxDelegate: a cell shown as a check box. A click in the cell or the
// space bar toggles it; the model stores the column's checkedValue or
// uncheckedValue (CheckStateRole). There is no separate editor.

#include <QStyledItemDelegate>

namespace kvarnis::widgets::grid {

class CheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

}  // namespace kvarnis::widgets::grid
