#pragma once
// The workbook of the import-xlrd workload: one sheet shaped like a register
// exported from a spreadsheet, a caption row with the field names and then
// data rows of 20 columns: 8 texts (Cyrillic, some repeated from short
// lists, some distinct per row), 8 numbers, 2 dates and 2 integers. Every
// cell is filled, so that a reader that stops a row at its last cell sees
// all 20.
//
// The totals are what either side reads back from its table after the
// import; the generator computes them too, so that a test can hold the
// engine's import to them.

#include <cstdint>
#include <string>
#include <vector>

namespace kvarnis::bench {

enum class ImportColumnKind { Text, Number, Date, Integer };

struct ImportColumn {
    const char* name;  // UTF-8; the caption cell and the field name
    ImportColumnKind kind;
    int width;  // text fields: characters
};

// In sheet order (column A first).
const std::vector<ImportColumn>& ImportColumns();
// The three indexed columns: a text, a number and a date.
int ImportTextIndexColumn();
int ImportNumberIndexColumn();
int ImportDateIndexColumn();
// The integer and the money column the totals add up.
int ImportKeyColumn();
int ImportMoneyColumn();

// What is read back of the imported rows.
struct ImportTotals {
    std::int64_t rows = 0;
    std::int64_t keySum = 0;      // the integer column ImportKeyColumn()
    std::int64_t moneyCents = 0;  // ImportMoneyColumn() in hundredths
    std::int64_t dateDays = 0;    // both dates as day numbers (1899-12-30 is 0)
    std::int64_t textChars = 0;   // the characters of all text cells

    bool operator==(const ImportTotals&) const = default;
    // "rows N key K money M days D chars C"
    std::string Text() const;
};

// Writes the workbook with the caption row and `dataRows` rows below it
// (1..65535) and answers the totals of the data rows.
ImportTotals WriteImportWorkbook(const std::string& path, int dataRows);

// Where the progress callbacks of a run fell, measured from the start of the
// run: `calls` holds the time of each call in seconds, `end` is the end of
// the run. The run is cut into windows of `window` seconds (a part window at
// the end is left out); a window without a call is one in which a progress
// window could not have repainted. A repaint is counted at a call when at least
// `throttle` seconds passed since the last one (the first call repaints), as
// a window that throttles its event processing does.
struct ProgressGaps {
    long calls = 0;
    long windows = 0;
    long emptyWindows = 0;
    // The same for the windows between the first and the last call only.
    long rowLoopWindows = 0;
    long rowLoopEmptyWindows = 0;
    double longestGap = 0;  // seconds, the run's start and end included
    double longestGapAt = 0;  // where that gap began
    long repaints = 0;
};
ProgressGaps MeasureProgressGaps(const std::vector<double>& calls, double end,
                                 double window = 0.1, double throttle = 0.05);

}  // namespace kvarnis::bench
