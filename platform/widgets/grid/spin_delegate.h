#pragma once
// SpinDelegate: a spin box editor stepping by 0.01. The field may be numeric
// (the number is stored as it is) or text (stored as the number's text in
// the regional notation). An empty field left at zero stays empty.

#include "platform/widgets/grid/cell_delegate.h"

namespace kvarnis::widgets::grid {

class SpinDelegate : public CellDelegate {
    Q_OBJECT
  public:
    static constexpr double kStep = 0.01;
    static constexpr int kDecimals = 2;

    using CellDelegate::CellDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

}  // namespace kvarnis::widgets::grid
