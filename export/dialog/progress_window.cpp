#include "export/dialog/progress_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "export/dialog/dialog_controls.h"

namespace kvarnis::qexport::dialog {
namespace {

// The status text of each state, in the order of ProgressWindow::State.
constexpr std::array<const char*, 8> kStateTexts{"Подготовка...", "Пропуск...", "Считывание...", "Экспорт...",
                                                 "Пауза",         "Экспорт...", "Прервано",      "Завершено"};

const QString kCancel = QStringLiteral("Отмена");
const QString kOk = QStringLiteral("OK");

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    const QString title = QStringLiteral("Идет экспорт...");
    setWindowTitle(title);
    named(this, title);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto valueLabel = [this](const QString& caption) {
        return named(new QLabel(this), caption + QStringLiteral(" значение"));
    };
    grid->addWidget(label(QStringLiteral("Статус"), this), 0, 0);
    grid->addWidget(status_ = valueLabel(QStringLiteral("Статус")), 0, 1);
    grid->addWidget(label(QStringLiteral("Время"), this), 1, 0);
    grid->addWidget(time_ = valueLabel(QStringLiteral("Время")), 1, 1);
    grid->addWidget(label(QStringLiteral("Скорость"), this), 2, 0);
    grid->addWidget(speed_ = valueLabel(QStringLiteral("Скорость")), 2, 1);
    grid->addWidget(counterCaption_ = named(new QLabel(this), QStringLiteral("Счетчик")), 3, 0);
    grid->addWidget(counter_ = valueLabel(QStringLiteral("Счетчик")), 3, 1);
    layout->addLayout(grid);
    button_ = dialog::button(kCancel, this);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    time_->setText(elapsedText(0));
    speed_->setText(QStringLiteral("%1 стр/сек").arg(0));

    connect(button_, &QPushButton::clicked, this, [this] {
        if (finished()) close();
        else if (state_ != Paused) emit cancelRequested();
    });
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &ProgressWindow::tick);
    clock_.start();
    setState(Preparing);
}

void ProgressWindow::skipped(int count) {
    skipped_ = count;
    setState(Skipping);
    setCounter(QStringLiteral("Пропущено"), skipped_);
}

void ProgressWindow::fetched(int count) {
    fetched_ = count;
    setState(Reading);
    setCounter(QStringLiteral("Считано"), fetched_);
}

void ProgressWindow::exported(int count) {
    ++exported_;
    (void)count;  // the record number counts skipped records too; the counter shows written ones
    if (state_ != Continued) setState(Exporting);
    setCounter(QStringLiteral("Экспортировано"), exported_);
}

void ProgressWindow::pause() { setState(Paused); }

void ProgressWindow::resume() { setState(Continued); }

void ProgressWindow::finish(bool aborted) {
    clock_.stop();
    setState(aborted ? Aborted : Finished);
}

QString ProgressWindow::statusText() const { return status_->text(); }
QString ProgressWindow::timeText() const { return time_->text(); }
QString ProgressWindow::speedText() const { return speed_->text(); }
QString ProgressWindow::counterCaption() const { return counterCaption_->text(); }
QString ProgressWindow::counterText() const { return counter_->text(); }

void ProgressWindow::tick() {
    if (!active()) return;
    ++seconds_;
    time_->setText(elapsedText(seconds_));
    speed_->setText(QStringLiteral("%1 стр/сек").arg((skipped_ + fetched_ + exported_) / seconds_));
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    // While the export runs the window stays: it is the way to stop it.
    if (!finished()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    emit closed();
}

bool ProgressWindow::active() const { return state_ != Paused && !finished(); }

void ProgressWindow::setState(State state) {
    state_ = state;
    status_->setText(QString::fromUtf8(kStateTexts[static_cast<std::size_t>(state)]));
    const QString text = finished() ? kOk : kCancel;
    if (button_->text() != text) named(button_, text)->setText(text);
}

void ProgressWindow::setCounter(const QString& caption, int value) {
    if (counterCaption_->text() != caption) counterCaption_->setText(caption);
    counter_->setText(QString::number(value));
}

}  // namespace kvarnis::qexport::dialog
