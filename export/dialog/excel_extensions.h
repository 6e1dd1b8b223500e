#pragma once
// The "Расширения" part of the "&Excel" page: a tree with the groups
// "Гиперссылки", "Заметки", "Диаграммы", "Ячейки" and "Объединенные
// ячейки", the buttons that add an item to the selected group and delete
// the selected item, and an editor per item kind. Notes and charts belong
// to the spreadsheet writer's drawing layer, which the program does not
// have yet: their groups are shown disabled.

#include <QWidget>
#include <vector>

#include "export/xls/xls_format.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kvarnis::widgets {
class ChoiceBox;
}

namespace kvarnis::qexport::dialog {

using widgets::ChoiceBox;

class ExcelExtensions : public QWidget {
    Q_OBJECT
  public:
    enum Group { kHyperlinks, kNotes, kCharts, kCells, kMerged };

    ExcelExtensions(std::vector<exportxls::TxlsHyperlink> hyperlinks, std::vector<exportxls::TxlsCell> cells,
                    std::vector<exportxls::TxlsMergedCells> merged, QWidget* parent = nullptr);

    const std::vector<exportxls::TxlsHyperlink>& hyperlinks() const { return hyperlinks_; }
    // The extra cells with their values read from the editor's texts.
    std::vector<exportxls::TxlsCell> cells() const;
    const std::vector<exportxls::TxlsMergedCells>& mergedCells() const { return merged_; }

    QTreeWidget* tree() const { return tree_; }
    QTreeWidgetItem* groupItem(Group group) const;
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    // The editor's boxes by their names ("Колонка", "Строка", "Заголовок", ...)
    // on the page of the selected item's kind.
    QWidget* editorControl(const QString& name) const;

  private:
    void rebuild(Group group, int select);
    void selectionChanged();
    void addItem();
    void deleteItem();
    void loadEditor();

    std::vector<exportxls::TxlsHyperlink> hyperlinks_;
    std::vector<exportxls::TxlsCell> cells_;
    std::vector<QString> cellValues_;  // the value as typed, one per extra cell
    std::vector<exportxls::TxlsMergedCells> merged_;
    bool loading_ = false;
    QTreeWidget* tree_ = nullptr;
    std::vector<QTreeWidgetItem*> groups_;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QStackedWidget* editors_ = nullptr;
    // Hyperlink editor.
    QSpinBox* linkCol_ = nullptr;
    QSpinBox* linkRow_ = nullptr;
    ChoiceBox* linkStyle_ = nullptr;
    QLineEdit* linkTitle_ = nullptr;
    QLineEdit* linkTarget_ = nullptr;
    QLineEdit* linkTip_ = nullptr;
    // Cell editor.
    QSpinBox* cellCol_ = nullptr;
    QSpinBox* cellRow_ = nullptr;
    ChoiceBox* cellType_ = nullptr;
    QLineEdit* cellValue_ = nullptr;
    QLineEdit* cellDateFormat_ = nullptr;
    QLineEdit* cellNumberFormat_ = nullptr;
    // Merged cells editor.
    std::vector<QSpinBox*> mergeBounds_;
};

// The value of an extra cell from its text: a boolean ("true", "1", "да"
// in any case), a number ("." or "," as the decimal point), a date-time
// ("дд.мм.гггг[ чч:мм[:сс]]" or ISO), or the text itself (ANSI).
void setCellValue(exportxls::TxlsCell& cell, const QString& text);
QString cellValueText(const exportxls::TxlsCell& cell);

}  // namespace kvarnis::qexport::dialog
