#include "export/dialog/access_page.h"

#include <QLabel>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "export/dialog/dialog_controls.h"

namespace kvarnis::qexport::dialog {

AccessPage::AccessPage(const TADO_QExport3Dialog& component, QWidget* parent) : QWidget(parent) {
    named(this, QStringLiteral("Access"));
    auto* layout = new QVBoxLayout(this);
    auto* box = named(new QGroupBox(QStringLiteral("Свойства таблицы"), this), QStringLiteral("Свойства таблицы"));
    auto* form = new QFormLayout(box);
    table_ = lineEdit(QStringLiteral("Имя таблицы"), box);
    table_->setText(ansiText(component.AccessOptions.TableName));
    password_ = lineEdit(QStringLiteral("Пароль"), box);
    password_->setEchoMode(QLineEdit::Password);
    password_->setText(ansiText(component.AccessOptions.Password));
    create_ = checkBox(QStringLiteral("Создать, если не существует"), box);
    create_->setChecked(component.AccessOptions.CreateTable);
    form->addRow(label(QStringLiteral("Имя таблицы"), box), table_);
    form->addRow(label(QStringLiteral("Пароль"), box), password_);
    form->addRow(create_);
    layout->addWidget(box);
    layout->addStretch();
}

TAccessOptions AccessPage::options() const {
    TAccessOptions o;
    o.TableName = ansiOf(table_->text());
    o.Password = ansiOf(password_->text());
    o.CreateTable = create_->isChecked();
    return o;
}

}  // namespace kvarnis::qexport::dialog
