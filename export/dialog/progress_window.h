#pragma once
// The export's progress window ("Идет экспорт..."): modeless, fed by the
// window's handlers of the writer's events. It shows the state, the elapsed
// time, the speed and the count of the current kind (skipped, read or
// exported records). Its one button is "Отмена" while the export runs (it
// asks the writer to stop) and "OK" once it is over (it closes the window,
// which ends the waiting of the export command).

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kvarnis::qexport::dialog {

class ProgressWindow : public QWidget {
    Q_OBJECT
  public:
    enum State { Preparing, Skipping, Reading, Exporting, Paused, Continued, Aborted, Finished };

    explicit ProgressWindow(QWidget* parent = nullptr);

    // The writer's notifications.
    void skipped(int count);
    void fetched(int count);
    void exported(int count);
    void pause();
    void resume();
    // The run is over: "Прервано" or "Завершено", and the button becomes "OK".
    void finish(bool aborted);

    State state() const { return state_; }
    bool finished() const { return state_ == Aborted || state_ == Finished; }
    QString statusText() const;
    QString timeText() const;
    QString speedText() const;
    // The counter's caption ("Пропущено", "Считано", "Экспортировано") and value.
    QString counterCaption() const;
    QString counterText() const;
    QPushButton* button() const { return button_; }
    // One tick of the one-second clock.
    void tick();

  signals:
    // "Отмена" was pressed while the export runs.
    void cancelRequested();
    // "OK" was pressed (or the window closed) once the export is over.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void setState(State state);
    void setCounter(const QString& caption, int value);
    bool active() const;

    State state_ = Preparing;
    int skipped_ = 0, fetched_ = 0, exported_ = 0;
    int seconds_ = 0;
    QTimer clock_;
    QLabel* status_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* speed_ = nullptr;
    QLabel* counterCaption_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* button_ = nullptr;
};


}  // namespace kvarnis::qexport::dialog
