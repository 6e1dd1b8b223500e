/*
 * Shows the base and field format panels as tabs and copies the setup's rules into them in load
 * and back out in store.
 */
#include "import/wizard/formats_page.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "import/wizard/base_formats_panel.h"
#include "import/wizard/field_formats_panel.h"
#include "import/wizard/wizard_controls.h"

namespace kvarnis::import::wizard {

FormatsPage::FormatsPage(QWidget* parent) : QWidget(parent) {
    named(this, QStringLiteral("Форматы"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = named(new QTabWidget(this), QStringLiteral("Форматы"));
    base_ = new BaseFormatsPanel(tabs_);
    fieldFormats_ = new FieldFormatsPanel(tabs_);
    tabs_->addTab(base_, QStringLiteral("Основные форматы"));
    tabs_->addTab(fieldFormats_, QStringLiteral("Форматы данных"));
    layout->addWidget(tabs_);
    // Only the base panel's changes are passed on; edits in the field panel raise no signal here.
    connect(base_, &BaseFormatsPanel::formatsChanged, this, &FormatsPage::formatsChanged);
}

// Call setFields first: the field panel gets its rows from fields_, not from the setup.
void FormatsPage::load(const ImportSetup& setup) {
    base_->setFormats(setup.Formats);
    fieldFormats_->setFields(fields_, setup.FieldFormats);
}

void FormatsPage::store(ImportSetup& setup) const {
    setup.Formats = base_->formats();
    setup.FieldFormats = fieldFormats_->formats();
}

}  // namespace kvarnis::import::wizard
