#pragma once
// The page "ASCII" (text and CSV files): " TXT " with "Вычислять ширину
// колонок" and "Пропуск" (blanks after each column); " CSV " with
// "Закавычить", "Разделитель" and "Кавычка" (one character each; an empty
// quote box writes no quotes).

#include <QWidget>

#include "export/dialog/qexport3_dialog.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace kvarnis::qexport::dialog {

class AsciiPage : public QWidget {
    Q_OBJECT
  public:
    AsciiPage(const TADO_QExport3Dialog& component, QWidget* parent = nullptr);
    TTXTOptions txtOptions() const;
    TCSVOptions csvOptions() const;

    QCheckBox* autoWidthBox() const { return autoWidth_; }
    QSpinBox* spacingBox() const { return spacing_; }
    QCheckBox* quoteStringsBox() const { return quoteStrings_; }
    QLineEdit* commaBox() const { return comma_; }
    QLineEdit* quoteBox() const { return quote_; }

  private:
    QCheckBox* autoWidth_ = nullptr;
    QSpinBox* spacing_ = nullptr;
    QCheckBox* quoteStrings_ = nullptr;
    QLineEdit* comma_ = nullptr;
    QLineEdit* quote_ = nullptr;
    char defaultComma_;
};

}  // namespace kvarnis::qexport::dialog
