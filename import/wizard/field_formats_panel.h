#pragma once
// "Форматы данных": the destination fields and, under "Настройка", the value
// rules of the selected one: generator and step, constant, null text and its
// default, quotes and what to do with them, letter case, character set and the
// ordered replacements ("Замены", edited in ReplacementEditor).

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "import/engine/import_formats.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace kvarnis::import::wizard {

class FieldFormatsPanel : public QWidget {
    Q_OBJECT
  public:
    explicit FieldFormatsPanel(QWidget* parent = nullptr);

    // One entry per field (ANSI names); `formats` give the starting rules of
    // the fields they name (names compared ignoring case).
    void setFields(const std::vector<std::string>& fields, const std::vector<TQImportFieldFormat>& formats);
    // The rules of every field that has any.
    std::vector<TQImportFieldFormat> formats() const;

    // Edits one replacement; false when the user gave up. The default shows
    // ReplacementEditor.
    std::function<bool(QWidget* parent, TQImportReplacement& replacement)> editReplacement;

    QListWidget* fieldList() const { return fields_; }
    // The edits by caption ("Генератор", "Шаг", "Константа", "NULL", "По умолчанию",
    // "Левая кавычка", "Правая кавычка"); nullptr for another text.
    QLineEdit* edit(const QString& caption) const;
    // "Действие", "Регистр символов", "Набор символов".
    QComboBox* combo(const QString& caption) const;
    QTreeWidget* replacementList() const { return replacements_; }
    QPushButton* addReplacementButton() const { return add_; }
    QPushButton* editReplacementButton() const { return editButton_; }
    QPushButton* deleteReplacementButton() const { return delete_; }

    void addReplacement();
    void editCurrentReplacement();
    void deleteCurrentReplacement();

  private:
    TQImportFieldFormat* current();
    void showField();
    void showReplacements();

    QListWidget* fields_ = nullptr;
    std::vector<QLineEdit*> edits_;
    std::vector<QComboBox*> combos_;
    QTreeWidget* replacements_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* delete_ = nullptr;
    std::vector<TQImportFieldFormat> formats_;   // one per field, in the list's order
    bool showing_ = false;
};

}  // namespace kvarnis::import::wizard
