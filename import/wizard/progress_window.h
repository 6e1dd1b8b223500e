#pragma once
// The import's progress window ("Importing..."): modeless, fed by the
// wizard's handlers of the engine's events. It counts records by outcome and
// errors, shows the share done against the total reported at the start, runs
// an "h:nn:ss" clock while preparing or importing, and offers "Cancel" during
// the run (which asks the engine to stop) and "OK" at the end (which closes it).

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "import/engine/qimport.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kvarnis::import::wizard {

class ProgressWindow : public QWidget {
    Q_OBJECT
  public:
    enum State { Preparing, Importing, Aborted, Finished, Paused };

    explicit ProgressWindow(QWidget* parent = nullptr);

    // The run started with `total` expected records (0: the bar stays hidden).
    void start(int total);
    // One processed record with the row state it left.
    void record(TQImportRowState outcome);
    void error();
    void commit();
    void pause();
    void resume();
    // The run ended; the window waits for its "OK".
    void finish(bool aborted);

    State state() const { return state_; }
    bool finished() const { return done_; }
    // The texts shown, by the caption of their label ("Processed", "Status",
    // "Time", "Commited", "Inserted", "Updated", "Deleted", "Errors").
    QString valueOf(const QString& caption) const;
    QString percentText() const;
    QProgressBar* bar() const { return bar_; }
    QPushButton* button() const { return button_; }
    // Seconds the clock shows.
    int seconds() const { return seconds_; }
    // One tick of the clock (the one-second timer calls it).
    void tick();

  signals:
    void cancelRequested();
    // The user closed the window with "OK" at the end.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buttonClicked();
    void showCounts();
    void advance();
    void setState(State state);

    State state_ = Preparing;
    bool done_ = false;
    int inserted_ = 0, updated_ = 0, deleted_ = 0, unchanged_ = 0, errors_ = 0, committed_ = 0;
    int position_ = 0, total_ = 0;
    int seconds_ = 0;
    QTimer clock_;
    std::vector<QLabel*> values_;
    QLabel* percent_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* button_ = nullptr;
};


}  // namespace kvarnis::import::wizard
