#include "app/password/entry_password_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/widgets/message_box.h"
#include "platform/widgets/screen_centre.h"

namespace kvarnis::app {

TPasDlg::TPasDlg(PasswordStore store, QWidget* parent) : QDialog(parent), store_(std::move(store)) {
    setObjectName(QStringLiteral("TPasDlg"));
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);
    // A dialog frame with a title and no title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    label_ = new QLabel(kLabel, this);
    label_->setAccessibleName(kLabel);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setAccessibleName(kLabel);
    edit_->setMinimumWidth(220);
    label_->setBuddy(edit_);

    ok_ = new QPushButton(kOk, this);
    ok_->setAccessibleName(kOk);
    ok_->setDefault(true);
    close_ = new QPushButton(kClose, this);
    close_->setAccessibleName(kClose);
    close_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &TPasDlg::okClicked);
    connect(close_, &QPushButton::clicked, this, &TPasDlg::closeClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(edit_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edit_->setFocus();

    try {
        stored_ = store_.read();
    } catch (const PasswordStoreError& e) {
        storeError_ = QString::fromUtf8(e.what());
    }
}

void TPasDlg::okClicked() {
    if (storeError_) {
        widgets::showWarning(this, *storeError_);
        return;
    }
    QByteArray entry = edit_->text().toUtf8();
    const bool right = stored_.matches(std::string_view(entry.constData(), entry.size()));
    std::fill(entry.begin(), entry.end(), '\0');
    if (!right) {
        widgets::showMessage(
            this, {kMessageCaption, kWrongPassword, QMessageBox::NoIcon, QMessageBox::Ok});
        return;  // the input stays as typed
    }
    edit_->clear();  // the entered password is not kept once it has been checked
    done(QDialog::Accepted);
}

void TPasDlg::closeClicked() {
    if (onCloseProgram) onCloseProgram();
    done(QDialog::Rejected);
}

void TPasDlg::reject() {}

void TPasDlg::done(int result) {
    // On the first close, by either button: remove the stray key below Wing.
    if (!cleanedUp_) {
        cleanedUp_ = true;
        store_.removeSoftwareKey();
    }
    QDialog::done(result);
}

void TPasDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    widgets::centreOnScreen(this);
    edit_->setFocus();
}

void TPasDlg::closeEvent(QCloseEvent* event) {
    // A request to close the window (Alt+F4) is "Закрыть": without the password
    // the program does not go on.
    event->ignore();
    if (isVisible()) closeClicked();
}

}  // namespace kvarnis::app
