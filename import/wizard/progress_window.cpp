/*
 * Builds the rows of captions and values, counts row outcomes and turns the counts into texts, a
 * bar and a percentage. record and error go through advance, which moves the bar and redraws the
 * counts; commit only takes a snapshot of the counters. The status passes through setState, and
 * tick reads that state to decide whether a second counts. finish sets done_, the flag that turns
 * the button from a cancel request into a close and lets closeEvent through.
 */
#include "import/wizard/progress_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "import/wizard/wizard_controls.h"

namespace kvarnis::import::wizard {
namespace {

// The order must match kCaptions, since both index values_.
enum Value { kProcessed, kStatus, kTime, kCommited, kInserted, kUpdated, kDeleted, kErrors };
constexpr std::array<const char*, 8> kCaptions{"Processed", "Status",   "Time",    "Commited",
                                               "Inserted",  "Updated", "Deleted", "Errors"};

// Indexed by the numeric value of State, so the order must follow that enum.
constexpr std::array<const char*, 5> kStateTexts{"Preparing...", "Importing...", "Aborted", "Finished", "Paused"};

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Importing..."));
    named(this, QStringLiteral("Importing..."));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < kCaptions.size(); ++i) {
        const QString caption = QString::fromUtf8(kCaptions[i]);
        grid->addWidget(label(caption, this), static_cast<int>(i), 0);
        QLabel* value = named(new QLabel(this), caption + QStringLiteral(" value"));
        grid->addWidget(value, static_cast<int>(i), 1);
        values_.push_back(value);
    }
    layout->addLayout(grid);
    auto* barRow = new QHBoxLayout;
    bar_ = named(new QProgressBar(this), QStringLiteral("Progress"));
    bar_->setTextVisible(false);
    percent_ = named(new QLabel(QStringLiteral("0%"), this), QStringLiteral("Percent"));
    barRow->addWidget(bar_);
    barRow->addWidget(percent_);
    layout->addLayout(barRow);
    button_ = named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("Cancel"));
    layout->addWidget(button_, 0, Qt::AlignHCenter);

    connect(button_, &QPushButton::clicked, this, &ProgressWindow::buttonClicked);
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &ProgressWindow::tick);
    clock_.start();
    bar_->setVisible(false);
    percent_->setVisible(false);
    // These calls write into values_, so they must come after the loop that fills it.
    setState(Preparing);
    showCounts();
    values_[kTime]->setText(elapsedText(0));
}

void ProgressWindow::start(int total) {
    total_ = total;
    position_ = 0;
    // A range of 0 to 0 would turn QProgressBar into a busy indicator, so the upper end is at
    // least 1 even with no expected records.
    bar_->setRange(0, std::max(total, 1));
    bar_->setValue(0);
    bar_->setVisible(total > 0);
    percent_->setVisible(total > 0);
    percent_->setText(QStringLiteral("0%"));
    setState(Importing);
}

void ProgressWindow::record(TQImportRowState outcome) {
    switch (outcome) {
    case qrsInserted: ++inserted_; break;
    case qrsEdited: ++updated_; break;
    case qrsDeleted: ++deleted_; break;
    case qrsNone: ++unchanged_; break;
    }
    advance();
}

void ProgressWindow::error() {
    ++errors_;
    advance();
}

void ProgressWindow::commit() {
    // Errors and unchanged rows are left out: with 5 inserted, 2 updated, 1 deleted, 3 unchanged
    // and 1 error, Processed shows 12 and Commited becomes 8.
    committed_ = inserted_ + updated_ + deleted_;
    showCounts();
}

void ProgressWindow::pause() { setState(Paused); }

void ProgressWindow::resume() { setState(Importing); }

void ProgressWindow::finish(bool aborted) {
    done_ = true;
    clock_.stop();
    setState(aborted ? Aborted : Finished);
    setWindowTitle(QStringLiteral("Import finished"));
    button_->setText(QStringLiteral("OK"));
    named(button_, QStringLiteral("OK"));
}

QString ProgressWindow::valueOf(const QString& caption) const {
    for (std::size_t i = 0; i < kCaptions.size(); ++i)
        if (caption == QString::fromUtf8(kCaptions[i])) return values_[i]->text();
    return {};
}

QString ProgressWindow::percentText() const { return percent_->text(); }

void ProgressWindow::tick() {
    // The timer keeps firing during a pause, but those ticks add no second, so the time shown
    // leaves pauses out.
    if (state_ != Preparing && state_ != Importing) return;
    ++seconds_;
    values_[kTime]->setText(elapsedText(seconds_));
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    // During the run the window stays: it is the only way to stop the import.
    if (!done_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    emit closed();
}

void ProgressWindow::buttonClicked() {
    if (done_) close();
    else emit cancelRequested();
}

void ProgressWindow::showCounts() {
    const int processed = inserted_ + updated_ + deleted_ + unchanged_ + errors_;
    values_[kProcessed]->setText(QString::number(processed));
    values_[kCommited]->setText(QString::number(committed_));
    values_[kInserted]->setText(QString::number(inserted_));
    values_[kUpdated]->setText(QString::number(updated_));
    values_[kDeleted]->setText(QString::number(deleted_));
    values_[kErrors]->setText(QString::number(errors_));
}

void ProgressWindow::advance() {
    ++position_;
    if (total_ > 0) {
        // The clamp matters when more records arrive than were announced: QProgressBar ignores a
        // value outside its range.
        bar_->setValue(std::min(position_, total_));
        // 100.0 forces floating-point division; 2 of 3 records give 66.67, shown as 67%.
        percent_->setText(QString::number(std::lround(position_ * 100.0 / total_)) + u'%');
    }
    showCounts();
}

void ProgressWindow::setState(State state) {
    state_ = state;
    values_[kStatus]->setText(QString::fromUtf8(kStateTexts[static_cast<std::size_t>(state)]));
}

}  // namespace kvarnis::import::wizard
