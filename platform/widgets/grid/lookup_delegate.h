#pragma once
// LookupDelegate: the dictionary drop-down of a grid column. It lists the
// rows the dictionary dataset shows (its own Filter/Filtered and record
// filter decide which) in the declared columns, and picking a row copies the
// dictionary's valueField into the grid's field. Typed text that is in no
// row is stored as typed.

#include <memory>
#include <vector>

#include "platform/widgets/grid/cell_delegate.h"
#include "platform/widgets/grid/grid_declaration.h"

namespace kvarnis::dataset {
class TDataSet;
class TDataSource;
}  // namespace kvarnis::dataset

namespace kvarnis::widgets::grid {

class DataSetTableModel;

class LookupDelegate : public CellDelegate {
    Q_OBJECT
  public:
    // `declaration` must outlive the delegate (it is the declared constant data).
    LookupDelegate(dataset::TDataSet* dictionary, const DropDownDeclaration& declaration,
                   QObject* parent = nullptr);
    ~LookupDelegate() override;

    dataset::TDataSet* dictionary() const;
    const DropDownDeclaration& dropDownDeclaration() const { return declaration_; }
    // The list the drop-down shows, and its column holding valueField.
    DataSetTableModel* listModel() const { return list_.get(); }
    int valueColumn() const { return valueColumn_; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    const DropDownDeclaration& declaration_;
    std::vector<ColumnDeclaration> listColumns_;
    int valueColumn_ = 0;
    std::unique_ptr<dataset::TDataSource> source_;
    std::unique_ptr<DataSetTableModel> list_;
};

}  // namespace kvarnis::widgets::grid
