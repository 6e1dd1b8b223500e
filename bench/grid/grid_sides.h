#pragma once
// The two sides of the grid-sqlite workload: one QTableView of a fixed size
// (offscreen) over this program's register model on a table object, and the
// same view over Qt's QSqlTableModel on an SQLite copy of the same rows.
//
// On UCHET1 with ROWS rows (built by the parent before the sides run), the
// columns of the second register tab, the timed steps are:
//
//   open     the database and table opened, the model set on the view, the
//            first page painted
//   last     the view scrolled to the last row and painted; Qt's model first
//            fetches every row (fetchMore until canFetchMore is false), as it
//            must to show the last one; the view has 1600 x 1000 pixels
//   sort     ordered by the pipeline name, which has an index on both sides,
//            and the first page painted
//   filter   the record filter FilterText() (SQLite: the same WHERE clause),
//            first page painted
//   scroll   with neither filter nor order, PAGES page-downs from the top,
//            each painted; Qt's view asks its model for more rows as it
//            reaches the last fetched one
//
// With OPENS > 0 the side then opens the demo subdivision OPENS times, each
// time with new objects:
//
//   subdivision   the engine: the workspace's change sequence (the database
//                 and every table object of the main window) with the
//                 registers page shown, until tab 1 is painted again; SQLite:
//                 a connection, a QSqlTableModel selected per table object,
//                 the eight register views given their models, tab 1 painted
//   subdiv-whole  the same from nothing: the workspace (with the start
//                 database) and the page, or the eight views, made first
//
// The side prints the medians of its opens.
//
// Besides the steps each side prints facts both must agree on (what the
// first page, the last row, the filter and the end of the scroll show) and
// the resident memory after each step.

#include <string>

namespace kvarnis::bench {

struct GridRun {
    std::string file;  // the side's UCHET1 database (UTF-8 path)
    long rows = 0;
    long cachePages = 0;  // page cache of either side, in 4096-byte pages
    long pages = 0;       // page-downs of the scroll step
    // The demo subdivision in the side's own format, and how often to open it.
    std::string subdivisionFile;
    long opens = 0;
};

// The filter in the engine's language (UTF-8) and as an SQLite WHERE clause.
std::string GridFilterText();
std::string GridFilterWhere();
// The indexed field the sort step orders by (UTF-8).
std::string GridSortField();

// The viewport every side paints.
inline constexpr int kViewWidth = 1600;
inline constexpr int kViewHeight = 1000;

void RunGridEngineSide(const GridRun& run);
void RunGridSqliteSide(const GridRun& run);

}  // namespace kvarnis::bench
