#pragma once
// "Замена": the editor of one replacement of a field format (the text to find,
// its replacement, letter case ignored or not). OK with an empty text to find
// is refused with "Текст для замены должен быть определен" and the editor
// stays open.

#include <QDialog>

#include "import/engine/import_formats.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kvarnis::import::wizard {

class ReplacementEditor : public QDialog {
    Q_OBJECT
  public:
    explicit ReplacementEditor(QWidget* parent = nullptr);

    void setReplacement(const TQImportReplacement& replacement);
    TQImportReplacement replacement() const;

    QLineEdit* findEdit() const { return find_; }
    QLineEdit* replaceEdit() const { return replace_; }
    QCheckBox* ignoreCaseBox() const { return ignoreCase_; }
    QPushButton* okButton() const { return ok_; }

    void accept() override;

  private:
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QCheckBox* ignoreCase_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace kvarnis::import::wizard
