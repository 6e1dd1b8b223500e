#include "app/password/new_password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/widgets/message_box.h"
#include "platform/widgets/screen_centre.h"

namespace kvarnis::app {

namespace {

QLineEdit* makePasswordEdit(const QString& name, const QString& accessibleName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setAccessibleName(accessibleName);
    edit->setMinimumWidth(220);
    return edit;
}

}  // namespace

TPasNew::TPasNew(PasswordStore store, QWidget* parent) : QDialog(parent), store_(std::move(store)) {
    setObjectName(QStringLiteral("TPasNew"));
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);
    // A dialog frame with a title and no title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    newLabel_ = new QLabel(kNewLabel, this);
    newLabel_->setAccessibleName(kNewLabel);
    edit1_ = makePasswordEdit(QStringLiteral("Edit1"), kNewLabel, this);
    newLabel_->setBuddy(edit1_);
    repeatLabel_ = new QLabel(kRepeatLabel, this);
    repeatLabel_->setAccessibleName(kRepeatLabel);
    edit2_ = makePasswordEdit(QStringLiteral("Edit2"), kRepeatLabel, this);
    repeatLabel_->setBuddy(edit2_);

    // The picture has no caption of its own; it is named after the dialog.
    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    picture_->setAccessibleName(kCaption);

    apply_ = new QPushButton(kApply, this);
    apply_->setObjectName(QStringLiteral("OKBtn"));
    apply_->setAccessibleName(kApply);
    apply_->setDefault(true);

    connect(edit1_, &QLineEdit::textChanged, this, &TPasNew::edit1Changed);
    connect(edit2_, &QLineEdit::textChanged, this, &TPasNew::edit2Changed);
    connect(apply_, &QPushButton::clicked, this, &TPasNew::applyClicked);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(newLabel_);
    layout->addWidget(edit1_);
    layout->addWidget(repeatLabel_);
    layout->addWidget(edit2_);
    layout->addWidget(picture_, 0, Qt::AlignHCenter);
    layout->addWidget(apply_, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edit1_->setFocus();
}

void TPasNew::edit1Changed() {
    edit2_->clear();
    apply_->setEnabled(edit1_->text() == edit2_->text());
}

void TPasNew::edit2Changed() { apply_->setEnabled(edit1_->text() == edit2_->text()); }

void TPasNew::applyClicked() {
    if (edit1_->text() == edit2_->text()) {
        QByteArray password = edit2_->text().toUtf8();
        try {
            store_.write(std::string_view(password.constData(), password.size()));
            // Stored: the new password is not kept as text in the fields.
            edit1_->clear();
            edit2_->clear();
        } catch (const PasswordStoreError& e) {
            widgets::showWarning(this, QString::fromUtf8(e.what()));
        }
        std::fill(password.begin(), password.end(), '\0');
    }
    accept();
}

void TPasNew::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    widgets::centreOnScreen(this);
}

}  // namespace kvarnis::app
