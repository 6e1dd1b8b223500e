#include "platform/widgets/password_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dbengine/access/rebuild/engine_dialogs.h"
#include "platform/widgets/screen_centre.h"

namespace kvarnis::widgets {
TABSPassDialog::TABSPassDialog(QWidget* parent) : QDialog(parent) {
    namespace texts = engine::dialog_texts;
    setWindowTitle(QString::fromUtf8(texts::kPasswordCaption));
    setObjectName(QStringLiteral("TABSPassDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    name_ = new QLabel(this);
    passwordLabel_ = new QLabel(QString::fromUtf8(texts::kPasswordLabel), this);
    edit_ = new QLineEdit(this);
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMinimumWidth(220);
    passwordLabel_->setBuddy(edit_);

    ok_ = new QPushButton(QString::fromUtf8(texts::kOk), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QString::fromUtf8(texts::kCancel), this);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(name_, 0, 0, 1, 2);
    fields->addWidget(passwordLabel_, 1, 0);
    fields->addWidget(edit_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the user cannot resize it
    edit_->setFocus();
}

void TABSPassDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}

QString TABSPassDialog::password() const { return edit_->text(); }

std::optional<QString> TABSPassDialog::ask() {
    edit_->clear();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return password();
}

}  // namespace kvarnis::widgets
