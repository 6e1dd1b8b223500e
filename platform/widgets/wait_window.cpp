#include "platform/widgets/wait_window.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <string>

#include "platform/os/code_page.h"
#include "platform/widgets/screen_centre.h"

namespace kvarnis::widgets {
TfrmWait::TfrmWait(QWidget* parent) : QDialog(parent) {
    namespace texts = engine::dialog_texts;
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QString::fromUtf8(texts::kWaitCaption));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // While shown, the other windows of the application take no input.
    setWindowModality(Qt::ApplicationModal);
    setCursor(Qt::WaitCursor);

    message_ = new QLabel(QString::fromUtf8(texts::kWaitInitialMessage), this);
    message_->setAlignment(Qt::AlignCenter);
    message_->setMinimumWidth(320);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    abort_ = new QPushButton(QString::fromUtf8(texts::kWaitAbort), this);
    abort_->setDefault(true);
    abort_->setAutoDefault(true);
    background_ = new QPushButton(QString::fromUtf8(texts::kWaitBackground), this);
    background_->setAutoDefault(false);
    connect(abort_, &QPushButton::clicked, this, &TfrmWait::abortOperation);
    connect(background_, &QPushButton::clicked, this, &TfrmWait::goToBackground);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(abort_);
    buttons->addWidget(background_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    timer_.setSingleShot(true);
    timer_.setInterval(kShowDelayMs);
    connect(&timer_, &QTimer::timeout, this, &TfrmWait::timerFired);
}

TfrmWait::~TfrmWait() {
    if (!finished_) Finish();
}

void TfrmWait::Start(std::string_view message) {
    startWith(QString::fromStdString(os::ansiToUtf8(message)));
}

void TfrmWait::startWith(const QString& message) {
    currentMessage_ = message;
    message_->setText(message);
    cancelled_ = false;
    finished_ = false;
    timer_.start();
}

void TfrmWait::timerFired() {
    if (finished_ || percent_ > kShowProgressLimit) return;
    show();
    raise();
    activateWindow();
}

bool TfrmWait::Progress(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    bar_->setValue(percent_);
    QCoreApplication::processEvents();
    return !cancelled_;
}

void TfrmWait::Finish() {
    finished_ = true;
    timer_.stop();
    hide();
    restoreApplication();
}

void TfrmWait::reject() { abortOperation(); }

void TfrmWait::abortOperation() { cancelled_ = true; }

void TfrmWait::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}

void TfrmWait::goToBackground() {
    timer_.stop();
    hide();
    inBackground_ = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible() || window->isMinimized()) continue;
        minimised_.append(window);
        window->installEventFilter(this);
        window->showMinimized();
    }
}

bool TfrmWait::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && inBackground_ && !finished_) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window && !window->isMinimized()) {
            // The user brought the application back: the operation is still running.
            inBackground_ = false;
            for (const auto& w : minimised_)
                if (w) w->removeEventFilter(this);
            minimised_.clear();
            startWith(currentMessage_);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmWait::restoreApplication() {
    const bool wasInBackground = inBackground_;
    inBackground_ = false;
    const auto windows = minimised_;
    minimised_.clear();
    for (const auto& window : windows) {
        if (!window) continue;
        window->removeEventFilter(this);
        if (wasInBackground && window->isMinimized()) window->showNormal();
    }
}

}  // namespace kvarnis::widgets
