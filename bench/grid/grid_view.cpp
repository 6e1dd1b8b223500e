/*
 * Runs Qt without a screen and drives one table view for a benchmark, so that a step ends in a
 * paint that has really happened. An event filter on the view's viewport counts paints; PaintNow
 * compares that count before and after the pending events and forces a repaint only when they
 * brought none. Warm and PageDown end with such a paint, while SetModel leaves it to the caller.
 * The application must exist before a GridView is made, as the view holds a widget by value.
 */
#include "bench/grid/grid_view.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "bench/grid/grid_sides.h"
#include "platform/widgets/grid/grid_text.h"

namespace kvarnis::bench {

namespace {
// Drops the offscreen platform's notes that it lacks what a desktop has, which
// would fill the benchmark's output; every other message goes through.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support")) ||
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
}  // namespace

std::unique_ptr<QApplication> MakeGridApplication() {
    if (QApplication::instance()) return nullptr;
    // Installed before the application is constructed, so that messages written during its start
    // are filtered too.
    qInstallMessageHandler(quietHandler);
    // Qt reads the variable while QApplication is constructed, so it must be set by then.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps the references: both must outlive it.
    static int argc = 1;
    static char name[] = "kvarnis-bench";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// Answers each request at once with Ok, so the code that asked goes on without anyone pressing a
// button.
class MessageBoxGuard::Service : public widgets::MessageBoxService {
  public:
    QMessageBox::StandardButton show(QWidget*, const widgets::MessageBoxRequest& request) override {
        std::fprintf(stderr, "message box: %s\n", qPrintable(request.text));
        ++shown;
        return QMessageBox::Ok;
    }
    long shown = 0;
};

MessageBoxGuard::MessageBoxGuard() {
    auto service = std::make_unique<Service>();
    // The raw pointer is taken before ownership moves away, as Check() still has to read the
    // count.
    service_ = service.get();
    previous_ = widgets::setMessageBoxService(std::move(service));
}

MessageBoxGuard::~MessageBoxGuard() { widgets::setMessageBoxService(std::move(previous_)); }

// The destructor ignores the count, so a caller that wants failures reported must call this while
// the guard lives.
void MessageBoxGuard::Check() const {
    if (service_->shown > 0)
        throw std::runtime_error(std::to_string(service_->shown) + " message boxes were asked for");
}

PaintCounter::PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

bool PaintCounter::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint) ++count_;
    // False lets the event go on to the widget; true would swallow the paint being counted.
    return false;
}

void PaintNow(QWidget* widget, const PaintCounter& probe) {
    const long before = probe.Count();
    QCoreApplication::processEvents();
    // repaint() paints before it returns, whereas update() would only post another event. It needs
    // a visible widget, which Warm sees to with show().
    if (probe.Count() == before) widget->repaint();
}

GridView::GridView() {
    view_.resize(kViewWidth, kViewHeight);
    view_.setWordWrap(false);
    // Makes the scroll bar count rows instead of pixels; PageDown's arithmetic rests on this.
    view_.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView* rows = view_.verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(view_.fontMetrics().height() + 6);
    view_.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The viewport is also the counter's parent. painted_ is declared after view_ and so destroyed
    // first, which takes it off the parent's list before the viewport deletes its children.
    painted_ = std::make_unique<PaintCounter>(view_.viewport());
}

void GridView::Warm(std::span<const widgets::grid::ColumnDeclaration> columns) {
    QStandardItemModel warm(1, static_cast<int>(columns.size()));
    for (int c = 0; c < warm.columnCount(); ++c) {
        warm.setHeaderData(c, Qt::Horizontal,
                           widgets::grid::titleText(columns[static_cast<std::size_t>(c)].title));
        warm.setItem(0, c, new QStandardItem(QStringLiteral("Трубопровод №%1 0123456789").arg(c)));
    }
    view_.setModel(&warm);
    view_.show();
    Paint();
    // The model lives on this call's stack, so the view lets go of it first; the paint after it
    // runs what the change left pending.
    view_.setModel(nullptr);
    Paint();
}

void GridView::SetModel(QAbstractItemModel* model,
                        std::span<const widgets::grid::ColumnDeclaration> columns,
                        const std::vector<int>& order) {
    view_.setModel(model);
    QHeaderView* header = view_.horizontalHeader();
    const int charWidth = view_.fontMetrics().averageCharWidth();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const widgets::grid::ColumnDeclaration& declaration =
            columns[static_cast<std::size_t>(order[i])];
        header->resizeSection(static_cast<int>(i), declaration.width * charWidth + 8);
    }
    // Model column i shows declared column order[i]: put each at its declared place.
    for (int declared = 0; declared < static_cast<int>(order.size()); ++declared) {
        // Places are filled from the left, so a later move never disturbs a settled one. With
        // order {2, 0, 1}, model column 1 moves to place 0, then column 2 to place 1, which leaves
        // column 0 at place 2.
        for (int i = 0; i < static_cast<int>(order.size()); ++i) {
            if (order[static_cast<std::size_t>(i)] != declared) continue;
            const int from = header->visualIndex(i);
            if (from != declared) header->moveSection(from, declared);
        }
    }
}

void GridView::PageDown(const std::function<void(int rows)>& fetchTo) {
    QScrollBar* bar = view_.verticalScrollBar();
    // Rows scroll by items: the value is the top row, the page step the rows shown.
    const int top = bar->value() + bar->pageStep();
    // `top` is already the new top row, so the page needs one more page step below it: from row 0
    // with a step of 38, top is 38 and 76 rows are needed.
    if (fetchTo && view_.model()->rowCount() < top + bar->pageStep()) {
        fetchTo(top + bar->pageStep());
        QCoreApplication::processEvents();  // the scroll bar learns the new rows
    }
    // The scroll bar clamps the value to its maximum, so near the end the view moves by less than
    // a page.
    bar->setValue(top);
    Paint();
}

int GridView::TopRow() const { return view_.rowAt(0); }

int GridView::BottomRow() const {
    const int row = view_.rowAt(view_.viewport()->height() - 1);
    // No row lies at the last pixel when the rows end above it; the model's last row is then the
    // bottom one. An empty model and no model both give -1.
    return row >= 0 ? row : view_.model() ? view_.model()->rowCount() - 1 : -1;
}

std::string CellText(const QAbstractItemModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString().toStdString();
}

StepTime MedianTime(std::vector<StepTime> times) {
    if (times.empty()) return {};
    // Four times 4, 1, 3, 2 give index 2 and so the value 3. Wall and CPU times are ranked apart,
    // so the two results may come from different samples.
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end(),
                     [](const StepTime& a, const StepTime& b) { return a.wall < b.wall; });
    // Copied now, because the second nth_element reorders the elements under the same iterator.
    const double wall = middle->wall;
    std::nth_element(times.begin(), middle, times.end(),
                     [](const StepTime& a, const StepTime& b) { return a.cpu < b.cpu; });
    return {wall, middle->cpu};
}

long ResidentKib() {
    // Stays 0 when the file can't be opened or has no VmRSS line.
    long kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
        std::fclose(f);
    }
    return kib;
}

}  // namespace kvarnis::bench
