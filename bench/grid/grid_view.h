#pragma once
// What both sides of grid-sqlite share: the Qt application on the offscreen
// platform, one QTableView set up the same way for either model, paints that
// are known to have happened, and the resident memory of the process.

#include <QObject>
#include <QString>
#include <QTableView>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench/side_process.h"
#include "platform/widgets/grid/grid_declaration.h"
#include "platform/widgets/message_box.h"

class QApplication;
class QAbstractItemModel;

namespace kvarnis::bench {

// A QApplication for a side process, on the offscreen platform unless
// QT_QPA_PLATFORM names another; none when the process has one already.
std::unique_ptr<QApplication> MakeGridApplication();

// While it lives, message boxes are not shown but written to the standard
// error and counted: a side must never wait for a button nor time a failure.
// Check() raises when any box was asked for.
class MessageBoxGuard {
  public:
    MessageBoxGuard();
    ~MessageBoxGuard();
    MessageBoxGuard(const MessageBoxGuard&) = delete;
    MessageBoxGuard& operator=(const MessageBoxGuard&) = delete;
    void Check() const;

  private:
    class Service;
    Service* service_;
    std::unique_ptr<widgets::MessageBoxService> previous_;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget);
    long Count() const { return count_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    long count_ = 0;
};

// Runs the pending events (delayed layouts, posted updates and the paints
// they cause); when `probe` was not painted by them, paints `widget` now.
// Either way `probe` has been painted once the call returns.
void PaintNow(QWidget* widget, const PaintCounter& probe);

// The view of both sides: 1600 x 1000, rows of one fixed height, columns of
// the declared widths (characters of the view's font), no word wrap.
class GridView {
  public:
    GridView();
    QTableView& View() { return view_; }

    // Shows the view over a one-row model with the columns' titles and a
    // Cyrillic text, and paints it, so that fonts and styles are loaded
    // before any side's clock starts.
    void Warm(std::span<const widgets::grid::ColumnDeclaration> columns);
    // Sets `model`, whose column `i` shows `columns[order[i]]`; the columns
    // get their widths and stand in declared order on the screen.
    void SetModel(QAbstractItemModel* model,
                  std::span<const widgets::grid::ColumnDeclaration> columns,
                  const std::vector<int>& order);
    void Paint() { PaintNow(view_.viewport(), *painted_); }
    // One page down, painted: the top row moves on by the rows a page shows.
    // A model that fetches its rows lazily is first given the chance to have
    // the rows of that page (`fetchTo` gets the row count it needs), as its
    // view would fetch them when the user reaches the end of what it holds.
    void PageDown(const std::function<void(int rows)>& fetchTo = {});
    // The first and the last row shown whole or in part.
    int TopRow() const;
    int BottomRow() const;

  private:
    QTableView view_;
    std::unique_ptr<PaintCounter> painted_;
};

// A cell's display text as UTF-8, for the facts the sides compare.
std::string CellText(const QAbstractItemModel& model, int row, int column);

// The median wall and CPU times of several (each the upper middle for an even count).
StepTime MedianTime(std::vector<StepTime> times);

// The resident set size of this process now, in KiB.
long ResidentKib();

}  // namespace kvarnis::bench
