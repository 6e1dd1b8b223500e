#include "registry/pages/configurator_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "dbengine/access/components/abs_table.h"
#include "platform/dataset/data_source.h"
#include "platform/os/code_page.h"
#include "platform/widgets/db_edit.h"
#include "platform/widgets/lookup_combo_dialog.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/screen_centre.h"
#include "registry/workspace/subdivision_configurator.h"

namespace kvarnis::registry {
namespace {

QPushButton* button(const QString& caption, QWidget* parent, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    return b;
}

}  // namespace

ConfiguratorWindow::ConfiguratorWindow(std::filesystem::path programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      configurator_(std::make_unique<SubdivisionConfigurator>(std::move(programFolder))),
      source_(std::make_unique<dataset::TDataSource>("DataSource1")) {
    setObjectName(QStringLiteral("frmMain1"));
    setWindowTitle(QStringLiteral("Создание и удаление базы данных"));
    setAccessibleName(windowTitle());
    source_->SetDataSet(&configurator_->predTable());

    auto* creation = new QGroupBox(QStringLiteral("Создание базы данных"), this);
    creation->setAccessibleName(creation->title());
    auto* form = new QFormLayout(creation);
    code_ = new widgets::DBEdit(creation);
    code_->setObjectName(QStringLiteral("DBEdit1"));
    code_->setAccessibleName(QStringLiteral("Код подр-я"));
    code_->setDataSource(source_.get());
    code_->setDataField("Number");
    name_ = new widgets::DBEdit(creation);
    name_->setObjectName(QStringLiteral("DBEdit2"));
    name_->setAccessibleName(QStringLiteral("Имя базы данных"));
    name_->setDataSource(source_.get());
    name_->setDataField("Name");
    form->addRow(QStringLiteral("Код подр-я"), code_);
    form->addRow(QStringLiteral("Имя базы данных"), name_);
    auto* create = button(QStringLiteral("Создать базу данных"), creation, "XPButton1");
    form->addRow(create);

    auto* deletion = new QGroupBox(QStringLiteral("Удаление базы данных"), this);
    deletion->setAccessibleName(deletion->title());
    auto* deletionForm = new QFormLayout(deletion);
    choice_ = new widgets::LookupComboDialog(deletion);
    choice_->setObjectName(QStringLiteral("wwDBLookupCombo1"));
    choice_->setAccessibleName(QStringLiteral("Выбор базы данных"));
    choice_->setLookupTable(&configurator_->predTable());
    choice_->setLookupField("Name");
    choice_->setDialogCaption(QStringLiteral("Выбор базы данных"));
    choice_->setColumn(QStringLiteral("Name"), 40);
    deletionForm->addRow(QStringLiteral("Выбор базы данных"), choice_);
    auto* remove = button(QStringLiteral("Удалить базу данных"), deletion, "XPButton2");
    deletionForm->addRow(remove);

    auto* exit = button(QStringLiteral("Выход"), this, "XPButton3");
    auto* help = button(QStringLiteral("Справка"), this, "XPButton4");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(exit);
    bottom->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(creation);
    layout->addWidget(deletion);
    layout->addLayout(bottom);

    connect(create, &QPushButton::clicked, this, &ConfiguratorWindow::createDatabase);
    connect(remove, &QPushButton::clicked, this, &ConfiguratorWindow::deleteDatabase);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [this] {
        if (onHelp) onHelp(kHelpContext);
    });

    // Without the start or template database the window still comes up; its
    // commands then say what is missing.
    try {
        configurator_->openPred();
    } catch (const std::exception& e) {
        widgets::showError(this, e);
    }
    try {
        configurator_->openTemplate();
    } catch (const std::exception& e) {
        widgets::showError(this, e);
    }
}

ConfiguratorWindow::~ConfiguratorWindow() {
    // The controls' links let go of the source before it goes.
    code_->setDataSource(nullptr);
    name_->setDataSource(nullptr);
    source_->SetDataSet(nullptr);
}

void ConfiguratorWindow::prepareNewRow() {
    try {
        configurator_->startNewRow();
    } catch (const std::exception& e) {
        widgets::showError(this, e);
    }
}

void ConfiguratorWindow::showForNewSubdivision() {
    prepareNewRow();
    widgets::centreOnScreen(this);
    exec();
}

void ConfiguratorWindow::createDatabase() {
    QProgressDialog progress(QStringLiteral("Копирование таблиц шаблона..."), QString(), 0, 1,
                             this);
    progress.setWindowTitle(windowTitle());
    progress.setAccessibleName(progress.labelText());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    try {
        code_->writeField();
        name_->writeField();
        configurator_->create(
            [&](int done, int total) {
                progress.setMaximum(std::max(total, 1));
                progress.setValue(done);
                QApplication::processEvents();
            },
            [this](const std::string&, const std::exception& e) {
                widgets::showMessage(this, {QStringLiteral("Error"), widgets::exceptionText(e),
                                            QMessageBox::Critical, QMessageBox::Ok});
            });
    } catch (const std::exception& e) {
        progress.close();
        widgets::showError(this, e);
        return;
    }
    progress.close();
    widgets::showMessage(this, {widgets::kWarningCaption, QStringLiteral("База данных создана\n"),
                                QMessageBox::NoIcon, QMessageBox::Ok});
}

void ConfiguratorWindow::deleteDatabase() {
    if (!configurator_->canDelete()) return;
    const auto answer =
        widgets::showMessage(this, {QStringLiteral("УДАЛЕНИЕ БАЗЫ ДАННЫХ"),
                                    QStringLiteral("Вы действительно хотите удалить базу данных?"),
                                    QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel});
    if (answer != QMessageBox::Ok) return;
    try {
        configurator_->remove(choice_->text().toStdString());
    } catch (const std::exception& e) {
        widgets::showError(this, e);
    }
}

}  // namespace kvarnis::registry
