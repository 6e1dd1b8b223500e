/*
 * Feeds a grid cell's drop-down from a dictionary dataset. The constructor builds one list model
 * over the dictionary, and the editors that createEditor makes share it. setEditorData fills the
 * editor with the cell's text. When a row is picked, the commitData signal leads the view to call
 * setModelData, which writes the editor's text to the grid's model, and closeEditor then ends the
 * edit.
 */
#include "platform/widgets/grid/lookup_delegate.h"

#include "platform/dataset/data_source.h"
#include "platform/widgets/grid/data_set_table_model.h"
#include "platform/widgets/grid/lookup_editor.h"

namespace kvarnis::widgets::grid {

LookupDelegate::LookupDelegate(dataset::TDataSet* dictionary,
                               const DropDownDeclaration& declaration, QObject* parent)
    : CellDelegate(parent),
      declaration_(declaration),
      source_(std::make_unique<dataset::TDataSource>()) {
    for (const LookupColumn& column : declaration_.columns)
        listColumns_.push_back(
            ColumnDeclaration{.field = column.field, .width = column.width, .title = column.title});
    // -1 means not found yet. With columns CODE and NAME, a valueField of NAME gives 1; a
    // valueField of ID matches neither, so ID is appended and the value column becomes 2.
    valueColumn_ = -1;
    for (std::size_t c = 0; c < listColumns_.size(); ++c)
        if (listColumns_[c].field == declaration_.valueField) valueColumn_ = static_cast<int>(c);
    if (valueColumn_ < 0) {
        // The value is not among the listed columns: it is read in a hidden one.
        valueColumn_ = static_cast<int>(listColumns_.size());
        listColumns_.push_back(ColumnDeclaration{.field = declaration_.valueField});
    }
    list_ = std::make_unique<DataSetTableModel>(listColumns_);
    list_->setEditable(false);
    source_->SetDataSet(dictionary);
    list_->setDataSource(source_.get());
}

LookupDelegate::~LookupDelegate() {
    // The list lets go of the source before the source goes.
    list_.reset();
}

dataset::TDataSet* LookupDelegate::dictionary() const { return source_->DataSet(); }

QWidget* LookupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const {
    // The editor borrows the list, which the delegate keeps owning. It gets the declared columns
    // without an appended value column, and that is how it knows to hide the extra one.
    auto* editor = new LookupEditor(list_.get(), valueColumn_, declaration_.columns, parent);
    editor->setFrame(false);
    editor->setSearchOnBackspace(declaration_.searchOnBackspace);
    nameEditor(editor, index);
    // createEditor is const, but emitting the delegate's signals needs a non-const object.
    auto* self = const_cast<LookupDelegate*>(this);
    connect(editor, &LookupEditor::picked, self, [self, editor] {
        // Commit comes before close: the text has to be read while the editor is still in use.
        emit self->commitData(editor);
        emit self->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    });
    return editor;
}

void LookupDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* lookup = qobject_cast<LookupEditor*>(editor);
    // Once changedByUser reports an edit, a refresh from the model no longer replaces the text
    // being typed.
    if (lookup && !changedByUser(lookup)) lookup->setText(index.data(Qt::EditRole).toString());
}

void LookupDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    if (auto* lookup = qobject_cast<LookupEditor*>(editor))
        model->setData(index, lookup->text(), Qt::EditRole);
}

}  // namespace kvarnis::widgets::grid
