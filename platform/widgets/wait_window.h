#pragma once
// TfrmWait: the wait window of one long engine operation (table copy, import,
// restructure, repair).
//
// Start shows the message and starts a 500 ms timer; when it fires, the
// window appears only if the operation has not finished and is at most half
// done, so short or nearly finished operations never flash a window. While it
// is shown it stays on top and keeps the application's other windows from
// taking input. Every progress report updates the bar, lets the application
// process its pending events (windows repaint, buttons react) and tells the
// operation to stop once "Сброс" was pressed. "Фоновой режим" hides the
// window and minimises the application; restoring any of the minimised
// windows starts the window again with the same message. Finish hides it and
// gives the application back.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <string_view>

#include "dbengine/access/rebuild/engine_dialogs.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kvarnis::widgets {

class TfrmWait : public QDialog, public engine::TABSWaitWindow {
    Q_OBJECT
  public:
    static constexpr int kShowDelayMs = 500;
    // The window appears only while the progress is at most this.
    static constexpr int kShowProgressLimit = 50;

    explicit TfrmWait(QWidget* parent = nullptr);
    ~TfrmWait() override;

    // `message` is engine text (the ANSI code page).
    void Start(std::string_view message) override;
    bool Progress(int percent) override;
    void Finish() override;

    QLabel* messageLabel() const { return message_; }
    QProgressBar* progressBar() const { return bar_; }
    QPushButton* abortButton() const { return abort_; }
    QPushButton* backgroundButton() const { return background_; }
    bool cancelled() const { return cancelled_; }
    bool inBackground() const { return inBackground_; }

  protected:
    // Escape means "Сброс": the operation is asked to stop, the window stays.
    void reject() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void startWith(const QString& message);
    void timerFired();
    void abortOperation();
    void goToBackground();
    void restoreApplication();

    QLabel* message_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* abort_ = nullptr;
    QPushButton* background_ = nullptr;
    QTimer timer_;
    QString currentMessage_;
    int percent_ = 0;
    bool cancelled_ = false;
    bool finished_ = true;
    bool inBackground_ = false;
    // The application's windows minimised by "Фоновой режим".
    QList<QPointer<QWidget>> minimised_;
};

}  // namespace kvarnis::widgets
