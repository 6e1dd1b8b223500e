// The engine side of grid-sqlite: the register model (DataSetTableModel)
// over a TDataSource on a TABSTable of UCHET1 with the field objects the
// register page declares, in the same view as the SQLite side; then the demo
// subdivision opened by the workspace with the registers page shown.

#include <QApplication>
#include <exception>
#include <filesystem>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/grid/grid_sides.h"
#include "bench/grid/grid_view.h"
#include "bench/side_process.h"
#include "bench/uchet_engine_table.h"
#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/sessions/database_component.h"
#include "platform/dataset/data_source.h"
#include "platform/os/code_page.h"
#include "platform/widgets/grid/data_set_table_model.h"
#include "platform/widgets/grid/db_grid.h"
#include "registry/pages/registers_page.h"
#include "registry/schema/schema.h"
#include "registry/views/register_tabs.h"
#include "registry/views/table_objects.h"
#include "registry/workspace/workspace.h"

namespace kvarnis::bench {

namespace {
using namespace kvarnis::engine;
using widgets::grid::DataSetTableModel;

std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

// One row as the facts show it: its number, pipeline name and meter number.
std::string rowFact(const DataSetTableModel& model, int row) {
    return std::to_string(row) + " " + CellText(model, row, model.columnOfField("Трубопровод")) +
           " | " + CellText(model, row, model.columnOfField("УчетНомер"));
}

void gridSteps(const GridRun& run) {
    const auto columns = views::registerTab(2)->grid.columns;
    GridView grid;
    grid.Warm(columns);
    PrintFact("rss-base", std::to_string(ResidentKib()));

    StepTimer timer;
    TABSDatabase db(nullptr, "BenchComponent");
    db.SetDatabaseName("Bench");
    db.SetDatabaseFileName(ansi(run.file));  // engine file names are ANSI
    db.Open();
    auto& pages = db.EngineSession().Database().PageManager();
    pages.SetCacheCapacity(static_cast<std::size_t>(run.cachePages));
    // The memory the page cache holds, part of the resident growth.
    const auto cacheKib = [&] {
        return std::to_string(pages.CachedPageCount() * pages.PageSize() / 1024);
    };
    {
        TABSTable table("ABSTable3");
        table.SetDatabaseName("Bench");
        table.SetTableName(kUchetTableName);
        registry::declareExposedFields(table, *schema::findTable("UCHET1"), schema::Page::Register);
        table.Open();
        dataset::TDataSource source("DataSource3");
        source.SetDataSet(&table);
        DataSetTableModel model(columns);
        model.setDataSource(&source);
        std::vector<int> order(columns.size());
        std::iota(order.begin(), order.end(), 0);
        grid.SetModel(&model, columns, order);
        grid.Paint();
        timer.Print("open");
        PrintFact("open-top", rowFact(model, grid.TopRow()));
        PrintFact("rss-open", std::to_string(ResidentKib()));
        PrintFact("cache-open", cacheKib());

        timer.Restart();
        grid.View().scrollToBottom();
        grid.Paint();
        timer.Print("last");
        PrintFact("last-row", rowFact(model, grid.BottomRow()));
        PrintFact("rows", std::to_string(model.rowCount()));
        PrintFact("rss-last", std::to_string(ResidentKib()));
        PrintFact("cache-last", cacheKib());

        timer.Restart();
        table.SetIndexFieldNames(ansi(GridSortField()));
        grid.View().scrollToTop();
        grid.Paint();
        timer.Print("sort");
        PrintFact("sort-top", rowFact(model, grid.TopRow()));

        timer.Restart();
        table.SetFilter(ansi(GridFilterText()));
        table.SetFiltered(true);
        grid.View().scrollToTop();
        grid.Paint();
        timer.Print("filter");
        PrintFact("filter-rows", std::to_string(model.rowCount()));
        PrintFact("cache-filter", cacheKib());

        table.SetFiltered(false);
        table.SetIndexFieldNames("");
        grid.View().scrollToTop();
        grid.Paint();
        timer.Restart();
        for (long i = 0; i < run.pages; ++i) grid.PageDown();
        timer.Print("scroll");
        PrintFact("scroll-top", rowFact(model, grid.TopRow()));
        PrintFact("rss-scroll", std::to_string(ResidentKib()));
        PrintFact("cache-scroll", cacheKib());
        const auto counts = model.readCounts();
        PrintFact("model-reads", std::to_string(counts.records) + " records in " +
                                     std::to_string(counts.blocks) + " blocks, " +
                                     std::to_string(model.cachedBlocks()) + " blocks kept");
        grid.View().setModel(nullptr);
        table.Close();
    }
    db.Close();
}

// One open of the subdivision as the main window makes it when a subdivision
// is picked: the workspace's change sequence with the registers page already
// built and shown, until tab 1 is painted again (`pick`); and the same from
// nothing, the workspace, the start database and the page made first
// (`whole`). The sequence ends with the instrument frame, which this process
// does not build: it raises there, after every table object of the main
// window is open, and that is swallowed.
void openSubdivision(const std::filesystem::path& programDir, const std::string& name,
                     StepTime& whole, StepTime& pick, long& opened) {
    const StepTimer wholeTimer;
    registry::Workspace workspace(programDir);
    workspace.openStartDatabase();
    registry::RegistersPageContext context;
    context.tableObject = [&](std::string_view object) -> dataset::TDataSet* {
        return workspace.tableObject(object);
    };
    context.connected = [&] {
        return workspace.subdivisionConnected() && workspace.registerTableActive();
    };
    registry::RegistersPage page(std::move(context));
    page.resize(kViewWidth, kViewHeight);
    page.show();
    QWidget* tab1 = page.grid(1)->viewport();
    const PaintCounter painted(tab1);
    PaintNow(tab1, painted);

    const StepTimer timer;
    try {
        workspace.changeSequence(name);
    } catch (const std::exception&) {
    }
    PaintNow(tab1, painted);
    pick = timer.Elapsed();
    whole = wholeTimer.Elapsed();
    for (const auto& table : workspace.subdivisionTables()) opened += table->Active();
}

}  // namespace

void RunGridEngineSide(const GridRun& run) {
    const auto app = MakeGridApplication();
    const MessageBoxGuard boxes;
    gridSteps(run);
    if (run.opens > 0) {
        const std::filesystem::path file(run.subdivisionFile);
        const std::filesystem::path programDir = file.parent_path().parent_path();
        const std::string name = file.filename().string();
        std::vector<StepTime> wholes(static_cast<std::size_t>(run.opens)), picks(wholes.size());
        long opened = 0;
        for (std::size_t i = 0; i < wholes.size(); ++i)
            openSubdivision(programDir, name, wholes[i], picks[i], opened);
        PrintStep("subdivision", MedianTime(picks));
        PrintStep("subdiv-whole", MedianTime(wholes));
        PrintFact("objects", std::to_string(views::mainWindowTableObjects().size()));
        PrintFact("objects-open", std::to_string(opened / run.opens));
    }
    boxes.Check();
}

}  // namespace kvarnis::bench
