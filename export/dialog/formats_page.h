#pragma once
// The page "Форматы": "Стандартные", the nine formats of the engine
// (integer, float, date, time, date-time, currency, the true, false and null
// texts) starting from the component's Formats; "Пользовательские форматы",
// a field, a format and the list of field=format lines with "Добавить",
// "Изменить" (which asks for the new format), "Удалить" and "Очистить".

#include <QWidget>
#include <vector>

#include "export/engine/export_formats.h"
#include "export/engine/name_value_list.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvarnis::qexport::dialog {

class TADO_QExport3Dialog;

class FormatsPage : public QWidget {
    Q_OBJECT
  public:
    FormatsPage(const TADO_QExport3Dialog& component, QWidget* parent = nullptr);

    // The formats as the boxes hold them (an emptied box restores its default).
    TQExportFormats formats() const;
    TNameValueList userFormats() const;

    // The standard format box with that caption ("Целое", ..., "Null прописью").
    QLineEdit* standardBox(const QString& caption) const;
    QComboBox* fieldBox() const { return field_; }
    QLineEdit* formatBox() const { return format_; }
    QListWidget* userList() const { return list_; }
    QPushButton* commandButton(const QString& caption) const;

  private:
    void add();
    void change();

    std::vector<QLineEdit*> standard_;
    QComboBox* field_ = nullptr;
    QLineEdit* format_ = nullptr;
    QListWidget* list_ = nullptr;
    std::vector<QPushButton*> commands_;
};

}  // namespace kvarnis::qexport::dialog
