/*
 * Runs a blocking task behind a small frameless window. The static run() puts the window on its
 * own stack, shows it, calls the work on the same thread, then waits out what remains of the
 * minimum time. Leaving the scope by return or by exception destroys the window, and an exception
 * skips the wait.
 */
#include "import/wizard/spreadsheet/loading_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/widgets/screen_centre.h"

namespace kvarnis::import::wizard {

LoadingWindow::LoadingWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setAccessibleName(kText);
    setWindowTitle(kText);
    auto* label = new QLabel(kText, this);
    label->setAccessibleName(kText);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(16);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void LoadingWindow::run(QWidget* parent, const std::function<void()>& work) {
    LoadingWindow window(parent);
    window.adjustSize();
    widgets::centreOnScreen(&window);
    window.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer clock;
    clock.start();
    work();
    // Work of 120 ms leaves 380 ms to wait; at 500 ms or more the window closes at once.
    const qint64 left = kMinimumMs - clock.elapsed();
    if (left > 0) {
        QEventLoop wait;
        QTimer::singleShot(static_cast<int>(left), &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

}  // namespace kvarnis::import::wizard
