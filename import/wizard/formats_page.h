#pragma once
// The wizard's formats page: "Основные форматы" (BaseFormatsPanel) and
// "Форматы данных" (FieldFormatsPanel) as two tabs.

#include <QWidget>
#include <string>
#include <vector>

#include "import/setup/import_setup.h"

class QTabWidget;

namespace kvarnis::import::wizard {

class BaseFormatsPanel;
class FieldFormatsPanel;

class FormatsPage : public QWidget {
    Q_OBJECT
  public:
    explicit FormatsPage(QWidget* parent = nullptr);

    void setFields(const std::vector<std::string>& fields) { fields_ = fields; }
    void load(const ImportSetup& setup);
    void store(ImportSetup& setup) const;

    BaseFormatsPanel* baseFormats() const { return base_; }
    FieldFormatsPanel* fieldFormats() const { return fieldFormats_; }
    QTabWidget* tabs() const { return tabs_; }

  signals:
    // The base formats changed (the preview shows dates with them).
    void formatsChanged();

  private:
    std::vector<std::string> fields_;
    QTabWidget* tabs_ = nullptr;
    BaseFormatsPanel* base_ = nullptr;
    FieldFormatsPanel* fieldFormats_ = nullptr;
};

}  // namespace kvarnis::import::wizard
