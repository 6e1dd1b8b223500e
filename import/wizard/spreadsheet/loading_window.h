#pragma once
// The small "Загрузка..." window shown while the preview's workbook loads. It
// stays at least kMinimumMs on the screen, so that a quick load does not
// flash it away unread.

#include <QWidget>
#include <functional>

namespace kvarnis::import::wizard {

class LoadingWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMinimumMs = 500;
    static inline const QString kText = QStringLiteral("Загрузка...");

    explicit LoadingWindow(QWidget* parent = nullptr);

    // Shows the window, runs `work`, keeps the window up for the rest of the
    // minimum time and hides it. What `work` throws is passed on, the window
    // hidden first.
    static void run(QWidget* parent, const std::function<void()>& work);
};

}  // namespace kvarnis::import::wizard
