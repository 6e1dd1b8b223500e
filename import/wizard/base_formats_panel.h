#pragma once
// "Основные форматы": the date and time formats, the four separators (one
// character each, taken when the box is left) and the lists of texts read as
// true, false and null.

#include <QWidget>
#include <vector>

#include "import/engine/import_formats.h"

class QLineEdit;
class QPlainTextEdit;

namespace kvarnis::import::wizard {

class BaseFormatsPanel : public QWidget {
    Q_OBJECT
  public:
    explicit BaseFormatsPanel(QWidget* parent = nullptr);

    void setFormats(const TQImportFormats& formats);
    // The formats as shown, with the separators last taken.
    TQImportFormats formats() const;

    // By caption ("Краткая дата", "Десятичный", ...); nullptr for another text.
    QLineEdit* edit(const QString& caption) const;
    QPlainTextEdit* list(const QString& caption) const;

  signals:
    void formatsChanged();

  private:
    void takeSeparator(std::size_t index);

    TQImportFormats formats_;
    std::vector<QLineEdit*> dateTimeEdits_;
    std::vector<QLineEdit*> separatorEdits_;
    std::vector<QPlainTextEdit*> lists_;
};

}  // namespace kvarnis::import::wizard
