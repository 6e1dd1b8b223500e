#include "platform/widgets/grid/cell_delegate.h"

#include "platform/widgets/grid/data_set_table_model.h"

namespace kvarnis::widgets::grid {

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    nameEditor(editor, index);
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (!changedByUser(editor)) QStyledItemDelegate::setEditorData(editor, index);
}

namespace {
constexpr char kChangedByUser[] = "kvarnisChangedByUser";
}

void CellDelegate::markChangedByUser(QWidget* editor) {
    if (editor) editor->setProperty(kChangedByUser, true);
}

bool CellDelegate::changedByUser(const QWidget* editor) {
    return editor && editor->property(kChangedByUser).toBool();
}

void CellDelegate::nameEditor(QWidget* editor, const QModelIndex& index) {
    if (!editor || !index.model()) return;
    QString title =
        index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    editor->setAccessibleName(title.simplified());
}

bool CellDelegate::hasRejectedInput(const QModelIndex& index) {
    const auto* model = qobject_cast<const DataSetTableModel*>(index.model());
    return model && model->rejectedInput() == index;
}

}  // namespace kvarnis::widgets::grid
