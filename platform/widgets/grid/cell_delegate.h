#pragma once
// CellDelegate: the plain text editor of a grid cell, and the base of the
// other cell editors. Every editor it makes carries the column's title as
// its accessible name. Whether input is accepted is the model's decision
// (DataSetTableModel::setData); refused input comes back as the cell's
// rejected input and the grid opens the editor on it again.

#include <QStyledItemDelegate>

namespace kvarnis::widgets::grid {

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // Leaves an editor the user has changed as it is (see markChangedByUser).
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

    // Names `editor` after the column title of `index` (on one line).
    static void nameEditor(QWidget* editor, const QModelIndex& index);
    // The view refreshes open editors from the model whenever the row's data
    // changes, and the record's going into edit is such a change; an editor
    // the user has typed into keeps what was typed.
    static void markChangedByUser(QWidget* editor);
    static bool changedByUser(const QWidget* editor);
    // Whether the model holds refused input for `index`.
    static bool hasRejectedInput(const QModelIndex& index);
};

}  // namespace kvarnis::widgets::grid
