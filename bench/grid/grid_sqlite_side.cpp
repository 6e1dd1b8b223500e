// The SQLite side of grid-sqlite: Qt's QSqlTableModel through Qt's QSQLITE
// driver on the SQLite copy of UCHET1, reduced to the columns of the second
// register tab, in the same view as the engine side.

#include <QApplication>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/grid/grid_sides.h"
#include "bench/grid/grid_view.h"
#include "bench/side_process.h"
#include "platform/widgets/grid/grid_text.h"
#include "platform/widgets/utf8_text.h"
#include "registry/views/register_tabs.h"
#include "registry/views/table_objects.h"

namespace kvarnis::bench {

namespace {
using widgets::grid::ColumnDeclaration;

// Qt's table model with its SELECT readable, for the notes.
class TableModel : public QSqlTableModel {
  public:
    using QSqlTableModel::QSqlTableModel;
    using QSqlTableModel::selectStatement;
};

QString qText(std::string_view utf8) { return widgets::utf8Text(utf8); }

// An open connection named `name` on `file`, set up as the storage benches
// set up SQLite: the engine's single user holds its file alone, and both
// sides get the same page cache.
QSqlDatabase openConnection(const QString& name, const std::string& file, long cachePages) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(QString::fromStdString(file));
    if (!db.open()) throw std::runtime_error("QSQLITE: " + db.lastError().text().toStdString());
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    // A negative cache_size is in KiB.
    if (cachePages > 0) pragma.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(cachePages * 4));
    return db;
}

std::string sqliteVersion(const QSqlDatabase& db) {
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT sqlite_version()")) && query.next()
               ? query.value(0).toString().toStdString()
               : "?";
}

// Keeps only the fields the columns show, so that the model selects them
// alone; answers for each model column the declared column it shows.
std::vector<int> keepColumns(QSqlTableModel& model, std::span<const ColumnDeclaration> columns) {
    for (int i = model.columnCount() - 1; i >= 0; --i) {
        const QString name = model.headerData(i, Qt::Horizontal).toString();
        const bool shown =
            std::any_of(columns.begin(), columns.end(),
                        [&](const ColumnDeclaration& c) { return qText(c.field) == name; });
        if (!shown) model.removeColumns(i, 1);
    }
    std::vector<int> order;
    for (int i = 0; i < model.columnCount(); ++i) {
        const QString name = model.record().fieldName(i);
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (qText(columns[c].field) == name) order.push_back(static_cast<int>(c));
    }
    if (order.size() != columns.size())
        throw std::runtime_error("the SQLite table lacks a column of the grid");
    // The titles the register model gives its columns.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ColumnDeclaration& declaration = columns[static_cast<std::size_t>(order[i])];
        model.setHeaderData(static_cast<int>(i), Qt::Horizontal,
                            widgets::grid::titleText(declaration.title));
    }
    return order;
}

void fetchAll(QSqlTableModel& model) {
    while (model.canFetchMore()) model.fetchMore();
}

void select(QSqlTableModel& model) {
    if (!model.select())
        throw std::runtime_error("select: " + model.lastError().text().toStdString());
}

// One row as the facts show it: its number, pipeline name and meter number.
std::string rowFact(const QSqlTableModel& model, int row) {
    return std::to_string(row) + " " +
           CellText(model, row, model.fieldIndex(qText("Трубопровод"))) + " | " +
           CellText(model, row, model.fieldIndex(qText("УчетНомер")));
}

void gridSteps(const GridRun& run) {
    const auto columns = views::registerTab(2)->grid.columns;
    GridView grid;
    grid.Warm(columns);
    PrintFact("rss-base", std::to_string(ResidentKib()));

    StepTimer timer;
    QSqlDatabase db = openConnection(QStringLiteral("uchet"), run.file, run.cachePages);
    {
        TableModel model(nullptr, db);
        model.setEditStrategy(QSqlTableModel::OnManualSubmit);
        model.setTable(QStringLiteral("UCHET1"));
        const std::vector<int> order = keepColumns(model, columns);
        select(model);
        grid.SetModel(&model, columns, order);
        grid.Paint();
        timer.Print("open");
        PrintFact("open-top", rowFact(model, grid.TopRow()));
        PrintFact("rss-open", std::to_string(ResidentKib()));
        PrintFact("select", model.selectStatement().toStdString());
        PrintFact("sqlite-version", sqliteVersion(db));

        timer.Restart();
        fetchAll(model);
        grid.View().scrollToBottom();
        grid.Paint();
        timer.Print("last");
        PrintFact("last-row", rowFact(model, grid.BottomRow()));
        PrintFact("rows", std::to_string(model.rowCount()));
        PrintFact("rss-last", std::to_string(ResidentKib()));

        timer.Restart();
        model.setSort(model.fieldIndex(qText(GridSortField())), Qt::AscendingOrder);
        select(model);
        grid.View().scrollToTop();
        grid.Paint();
        timer.Print("sort");
        PrintFact("sort-top", rowFact(model, grid.TopRow()));

        timer.Restart();
        model.setFilter(qText(GridFilterWhere()));
        select(model);
        grid.View().scrollToTop();
        grid.Paint();
        timer.Print("filter");
        fetchAll(model);
        PrintFact("filter-rows", std::to_string(model.rowCount()));

        model.setFilter({});
        model.setSort(-1, Qt::AscendingOrder);
        select(model);
        grid.View().scrollToTop();
        grid.Paint();
        timer.Restart();
        const auto fetchTo = [&](int rows) {
            while (model.rowCount() < rows && model.canFetchMore()) model.fetchMore();
        };
        for (long i = 0; i < run.pages; ++i) grid.PageDown(fetchTo);
        timer.Print("scroll");
        PrintFact("scroll-top", rowFact(model, grid.TopRow()));
        PrintFact("rss-scroll", std::to_string(ResidentKib()));
        grid.View().setModel(nullptr);
    }
    db.close();
    db = {};
    QSqlDatabase::removeDatabase(QStringLiteral("uchet"));
}

// One open of the subdivision copy: a connection, a table model selected per
// table object of the main window, the register views given theirs, tab 1
// painted (`pick`: with the tabs built and shown before; `whole`: from
// nothing).
void openSubdivision(const GridRun& run, int turn, StepTime& whole, StepTime& pick,
                     long& selected) {
    const QString name = QStringLiteral("subdivision%1").arg(turn);
    {
        const StepTimer wholeTimer;
        QTabWidget tabs;
        std::vector<QTableView*> views;
        for (const views::RegisterTabDeclaration& tab : views::registerTabs()) {
            views.push_back(new QTableView);
            tabs.addTab(views.back(), qText(tab.caption));
        }
        tabs.resize(kViewWidth, kViewHeight);
        tabs.show();
        const PaintCounter painted(views.front()->viewport());
        PaintNow(&tabs, painted);

        std::vector<std::unique_ptr<QSqlTableModel>> models;
        const StepTimer timer;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QString::fromStdString(run.subdivisionFile));
        if (!db.open()) throw std::runtime_error("cannot open the subdivision copy");
        const auto objects = views::mainWindowTableObjects();
        for (const views::TableObjectDeclaration& object : objects) {
            auto& model = models.emplace_back(std::make_unique<QSqlTableModel>(nullptr, db));
            model->setTable(qText(object.table));
            selected += model->select();
        }
        for (std::size_t t = 0; t < views.size(); ++t) {
            const std::string_view object = views::registerTabs()[t].tableObject;
            for (std::size_t i = 0; i < objects.size(); ++i)
                if (objects[i].name == object) views[t]->setModel(models[i].get());
        }
        PaintNow(views.front()->viewport(), painted);
        pick = timer.Elapsed();
        whole = wholeTimer.Elapsed();
        for (QTableView* view : views) view->setModel(nullptr);
        models.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

void RunGridSqliteSide(const GridRun& run) {
    const auto app = MakeGridApplication();
    const MessageBoxGuard boxes;
    gridSteps(run);
    if (run.opens > 0) {
        std::vector<StepTime> wholes(static_cast<std::size_t>(run.opens)), picks(wholes.size());
        long selected = 0;
        for (std::size_t i = 0; i < wholes.size(); ++i)
            openSubdivision(run, static_cast<int>(i), wholes[i], picks[i], selected);
        PrintStep("subdivision", MedianTime(picks));
        PrintStep("subdiv-whole", MedianTime(wholes));
        PrintFact("objects", std::to_string(views::mainWindowTableObjects().size()));
        PrintFact("objects-open", std::to_string(selected / run.opens));
    }
    boxes.Check();
}

}  // namespace kvarnis::bench
