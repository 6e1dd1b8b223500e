#pragma once
// The page "Поля": "Все поля:" (the table's fields in order, invisible ones
// left out with OnlyVisibleFields) and "Экспортируемые поля:". ">" and "<"
// move the selected fields across, ">>" and "<<" all of them; a double
// click moves one, and fields may be dragged from one list to the other.
// The exported list starts with the component's ExportedFields.

#include <QWidget>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kvarnis::qexport::dialog {

class TADO_QExport3Dialog;

class FieldsPage : public QWidget {
    Q_OBJECT
  public:
    FieldsPage(const TADO_QExport3Dialog& component, QWidget* parent = nullptr);

    // The exported fields in list order (ANSI); empty when none is chosen.
    std::vector<std::string> exportedFields() const;

    QListWidget* allList() const { return all_; }
    QListWidget* exportedList() const { return exported_; }
    // The buttons by their captions ">", ">>", "<", "<<".
    QPushButton* moveButton(const QString& caption) const;

  private:
    void move(QListWidget* from, QListWidget* to, bool everything);

    QListWidget* all_ = nullptr;
    QListWidget* exported_ = nullptr;
    std::vector<QPushButton*> buttons_;
};

}  // namespace kvarnis::qexport::dialog
