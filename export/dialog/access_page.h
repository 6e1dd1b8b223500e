#pragma once
// The page "Access": "Свойства таблицы" with "Имя таблицы", "Пароль" and
// "Создать, если не существует". The Access writer is not part of the
// program yet, so the page only keeps these choices.

#include <QWidget>

#include "export/dialog/qexport3_dialog.h"

class QCheckBox;
class QLineEdit;

namespace kvarnis::qexport::dialog {

class AccessPage : public QWidget {
    Q_OBJECT
  public:
    AccessPage(const TADO_QExport3Dialog& component, QWidget* parent = nullptr);
    TAccessOptions options() const;
    QLineEdit* tableNameBox() const { return table_; }

  private:
    QLineEdit* table_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* create_ = nullptr;
};

}  // namespace kvarnis::qexport::dialog
