#pragma once
// The key-column chooser of the options page: "Все колонки" (the fields that
// are not keys, in the table's order) and "Ключевые колонки" (the keys, in the
// order chosen). Fields move between the lists with the buttons (the selected
// ones or all), by a double-click, or by dragging them onto the other list.

#include <QListWidget>
#include <QWidget>
#include <string>
#include <vector>

class QPushButton;

namespace kvarnis::import::wizard {

class KeyColumnsChooser;

// One of the two lists; it takes drops from the other one.
class ColumnList : public QListWidget {
    Q_OBJECT
  public:
    ColumnList(KeyColumnsChooser& chooser, QWidget* parent);
    void setPartner(ColumnList* partner) { partner_ = partner; }

    // The dragged fields, marked with the list they come from.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool fromPartner(const QDropEvent* event) const;
    KeyColumnsChooser& chooser_;
    ColumnList* partner_ = nullptr;
};

class KeyColumnsChooser : public QWidget {
    Q_OBJECT
  public:
    explicit KeyColumnsChooser(QWidget* parent = nullptr);

    // fields: the destination fields in order (ANSI); keys: the key columns
    // (names that are no field are dropped, letter case ignored).
    void setFields(const std::vector<std::string>& fields, const std::vector<std::string>& keys);
    std::vector<std::string> keyColumns() const;

    ColumnList* allList() const { return all_; }
    ColumnList* keyList() const { return keys_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* addAllButton() const { return addAll_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* removeAllButton() const { return removeAll_; }

    // Moves the selected fields of `from` to the other list.
    void moveSelected(ColumnList* from);
    void moveAll(ColumnList* from);

  private:
    void moveRows(ColumnList* from, std::vector<int> rows);
    void insertIntoAll(int fieldIndex);

    std::vector<std::string> fields_;
    ColumnList* all_ = nullptr;
    ColumnList* keys_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* addAll_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* removeAll_ = nullptr;
};

}  // namespace kvarnis::import::wizard
