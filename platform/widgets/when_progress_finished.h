#pragma once
// Tests of windows that run work behind a progress window (the import
// wizard, the export dialog): once the run is over, `check` sees the progress
// window, then its button ("OK") is clicked, as the window waits for it.

#include <QObject>
#include <QTimer>
#include <functional>

namespace kvarnis::widgets::testing {

template <class Window, class Progress>
void whenProgressFinished(Window& w, std::function<void(Progress&)> check) {
    auto* timer = new QTimer(&w);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [&w, timer, check] {
        Progress* p = w.progressWindow();
        if (!p || !p->finished()) return;
        timer->stop();
        timer->deleteLater();
        if (check) check(*p);
        p->button()->click();
    });
    timer->start();
}

}  // namespace kvarnis::widgets::testing
