/*
 * Imports one workbook through the engine and splits the time taken into parts. ImportWithEngine
 * creates a database with an indexed table and hangs callbacks on the importer; they share one
 * timer, one clock and the result, and note the moments when reading ends and when each commit
 * begins and ends. The spans are then worked out by subtraction, so that read, rows, commit and
 * finish add up to the whole import. Reading the table back and repeating the text work come after
 * the timing has ended, and RunImportEngineSide prints the figures.
 */
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/import_sides.h"
#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/cursor/abs_session.h"
#include "import/engine/qimport_xls.h"
#include "import/engine/value_conversion.h"
#include "platform/os/code_page.h"

namespace kvarnis::bench {

namespace {
using namespace kvarnis::engine;
using Clock = std::chrono::steady_clock;

constexpr const char* kDatabaseName = "ImportBench";
constexpr const char* kTableName = "Реестр";

std::string ansi(const std::string& utf8) { return os::utf8ToAnsi(utf8); }

// "C" for the third column.
std::string columnLetters(int column) {
    std::string letters;
    // The letters form a base 26 without a zero, hence the n - 1 in both places. Column 27 starts
    // with n = 28, which gives B and leaves n = 1, which gives A: "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

dataset::TFieldType fieldType(ImportColumnKind kind) {
    switch (kind) {
        case ImportColumnKind::Text:
            return dataset::ftString;
        case ImportColumnKind::Number:
            return dataset::ftFloat;
        case ImportColumnKind::Date:
            return dataset::ftDate;
        case ImportColumnKind::Integer:
            return dataset::ftInteger;
    }
    // A kind without a case above ends here instead of quietly getting a wrong field type.
    throw std::logic_error("unknown column kind");
}

void createTable(TABSTable& table) {
    const auto& columns = ImportColumns();
    for (const ImportColumn& c : columns)
        table.FieldDefs().Add(ansi(c.name), fieldType(c.kind), c.width);
    // The indexes are defined before the table is created, so the import inserts its rows into a
    // table that already has them. Each is named after its field, as in "ПоФамилия".
    for (const int c : {ImportTextIndexColumn(), ImportNumberIndexColumn(), ImportDateIndexColumn()}) {
        const std::string field = columns[static_cast<std::size_t>(c)].name;
        table.IndexDefs().Add(ansi("По" + field), ansi(field));
    }
    table.CreateTable();
}

ImportTotals readBack(TABSTable& table) {
    const auto& columns = ImportColumns();
    // Looked up once, so that the scan doesn't search for a name at each cell; the pointers are
    // used only while the table stays open.
    std::vector<const dataset::TField*> fields;
    for (const ImportColumn& c : columns) fields.push_back(&table.FieldByName(ansi(c.name)));
    ImportTotals totals;
    table.DisableControls();
    for (table.First(); !table.Eof(); table.Next()) {
        ++totals.rows;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const dataset::TField& f = *fields[c];
            if (columns[c].kind == ImportColumnKind::Text)
                totals.textChars += static_cast<std::int64_t>(f.AsString().size());  // one byte a character
            else if (columns[c].kind == ImportColumnKind::Date)
                totals.dateDays += static_cast<std::int64_t>(std::floor(f.AsDateTime().value));
        }
        totals.keySum += fields[static_cast<std::size_t>(ImportKeyColumn())]->AsInteger();
        // Rounded, not cut off: 0.29 * 100 is slightly below 29 in a double and would lose a cent.
        totals.moneyCents += std::llround(fields[static_cast<std::size_t>(ImportMoneyColumn())]->AsFloat() * 100);
    }
    table.EnableControls();
    return totals;
}

// The resident set size of this process now, in KiB.
long currentRssKib() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The first two numbers are the total and the resident size in pages. With pages of 4096
        // bytes, 500 resident pages make 2000 KiB; a failed read gives 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The cell texts of every field's range as FillRow makes them, and with
// `convert` their values as WriteFieldsAndPost converts them; answers the
// seconds taken after the workbook's read.
double textPass(const ImportRun& run, const import::TQImport2XLS& imp, bool convert) {
    // Opens the workbook anew and repeats the text work without the table, so its cost can be told
    // apart from the rest of the import.
    const auto& columns = ImportColumns();
    import::TxlsFile file{run.book};
    file.open();
    import::TMapRowList list(&file);
    list.skipRows = imp.SkipFirstRows;
    // Keeps what follows the equals sign of a map line: "Номер=A-COLFINISH;" gives "A-COLFINISH;".
    // The lines are added in column order, so list[c] belongs to columns[c].
    for (const std::string& line : imp.Map) list.addRow(os::ansiToUtf8(line.substr(line.find('=') + 1)));
    const os::RegionalSettings settings = imp.Formats.Settings();
    std::size_t sink = 0;
    const auto start = Clock::now();
    // The first column's range sets the row count for all the columns; cells are numbered from 1.
    const int count = list[0].cellCount();
    for (int n = 1; n <= count; ++n) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string text = import::trimText(
                os::utf8ToAnsi(import::importCellText(file, list[c], n, settings)));
            // Adding up the lengths gives each text a use, so the compiler can't drop the work
            // being timed. A sum of zero at the end means that nothing was read.
            sink += text.size();
            if (convert)
                sink += import::convertText(fieldType(columns[c].kind), text, imp.Formats, settings).IsNull();
        }
    }
    if (sink == 0) throw std::runtime_error("no cell texts");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

StepTime minus(StepTime a, StepTime b) { return {a.wall - b.wall, a.cpu - b.cpu}; }

}  // namespace

ImportEngineResult ImportWithEngine(const ImportRun& run) {
    TABSLocalSession session;
    session.databaseName = kDatabaseName;
    session.fileName = ansi(run.file);  // engine file names are ANSI
    session.CreateDatabase();
    session.Connect();

    ImportEngineResult result;
    if (run.cachePages > 0)
        session.Database().PageManager().SetCacheCapacity(static_cast<std::size_t>(run.cachePages));
    // Read back from the page manager, so the report also names the capacity in force when the run
    // asked for none.
    result.cachePages = static_cast<long>(session.Database().PageManager().CacheCapacity());
    TABSTable table("ImportTable");
    table.SetEngineSession(&session);
    table.SetDatabaseName(kDatabaseName);
    table.SetTableName(ansi(kTableName));
    createTable(table);
    table.Open();

    import::TQImport2XLS imp;
    imp.DataSet = &table;
    imp.FileName = run.book;
    // The first sheet row holds the column titles.
    imp.SkipFirstRows = 1;
    // Maps each field to the sheet column at the same position, as in "Номер=A-COLFINISH;" for the
    // first.
    for (int c = 0; c < static_cast<int>(ImportColumns().size()); ++c)
        imp.Map.push_back(ansi(ImportColumns()[static_cast<std::size_t>(c)].name) + "=" + columnLetters(c) +
                          "-COLFINISH;");
    imp.ImportMode = import::qimInsertAll;
    imp.AddType = import::qatInsert;
    // A commitEvery of 500 gives a count of 500 with CommitAfterDone false; 0 or less gives 10000
    // with CommitAfterDone true.
    imp.CommitRecCount = run.commitEvery > 0 ? static_cast<int>(run.commitEvery) : 10000;
    imp.CommitAfterDone = run.commitEvery <= 0;

    StepTimer timer;
    Clock::time_point start;
    StepTime beforeImport{}, lastCommitEnd{};
    // Room taken beforehand keeps the vector from growing inside the timed run; more calls than
    // this still fit, at the price of a reallocation.
    result.progressCalls.reserve(65536);
    // With run.splits: the time of the last boundary between parts of a row.
    double mark = 0;
    // Charges the time since the last boundary to `part` and moves the boundary, so the parts
    // never overlap: with mark 1.0 and now 1.25, the part gets 0.25. Returns now, which spares the
    // progress callback a second clock reading.
    auto since = [&](double& part) {
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        part += now - mark;
        mark = now;
        return now;
    };
    imp.ProcessMessages = [&] {
        if (run.splits)
            result.progressCalls.push_back(since(result.splits.other));
        else
            result.progressCalls.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    };
    if (run.splits) {
        // Each callback closes the stretch that ends with it, so the part named is the work just
        // done, not the work to come.
        imp.OnImportRowComplete = [&](import::TQImportRow&) { since(result.splits.fill); };
        imp.OnBeforePost = [&](import::TQImportRow&, bool&) { since(result.splits.other); };
        imp.OnAfterPost = [&](import::TQImportRow&) { since(result.splits.post); };
    }
    // The workbook's read ends here. The memory figures are taken before any row is inserted, and
    // the first transaction opens only now, so that it covers rows alone.
    imp.OnBeforeImport = [&] {
        beforeImport = timer.Elapsed();
        mark = beforeImport.wall;
        result.readPeakKib = PeakRssKib();
        result.readRssKib = currentRssKib();
        if (run.transactions) session.StartTransaction();
    };
    // Times the commit together with opening the next transaction. Without transactions the span
    // is almost empty, but lastCommitEnd must still be set, since the rows and finish times are
    // derived from it.
    imp.OnNeedCommit = [&] {
        const StepTime from = timer.Elapsed();
        if (run.transactions) {
            session.Commit(run.sync);
            session.StartTransaction();
        }
        lastCommitEnd = timer.Elapsed();
        // Moves the boundary past the commit, so that its time doesn't fall into the next part of
        // a row.
        mark = std::chrono::duration<double>(Clock::now() - start).count();
        const StepTime spent = minus(lastCommitEnd, from);
        result.commit.wall += spent.wall;
        result.commit.cpu += spent.cpu;
    };
    imp.OnImportError = [&](const std::string& line) {
        if (result.firstError.empty()) result.firstError = line;
    };

    // The timer and the clock start together because the callbacks use readings of both as times
    // from one zero.
    timer.Restart();
    start = Clock::now();
    imp.Execute();
    result.import = timer.Elapsed();
    result.end = std::chrono::duration<double>(Clock::now() - start).count();
    // Taken before the read-back, whose memory is no part of the import.
    result.peakKib = PeakRssKib();
    // The transaction the last commit opened holds no rows.
    if (session.InTransaction()) session.Commit(run.sync);

    // With reading done at 2.0, the last commit ended at 9.0, commits of 1.5 in all and a whole of
    // 9.2, the rows took 5.5 and the finish 0.2.
    result.read = beforeImport;
    result.rows = minus(minus(lastCommitEnd, beforeImport), result.commit);
    result.finish = minus(result.import, lastCommitEnd);
    result.imported = imp.ImportedRecs();
    result.errors = imp.ErrorCount();
    result.totals = readBack(table);
    table.Close();
    session.Disconnect();
    if (run.splits) {
        result.splits.texts = textPass(run, imp, false);
        // The second pass does the same text work plus the conversion, so the difference is the
        // conversion alone.
        result.splits.convert = textPass(run, imp, true) - result.splits.texts;
    }
    return result;
}

void RunImportEngineSide(const ImportRun& run) {
    const ImportEngineResult r = ImportWithEngine(run);
    PrintStep("read", r.read);
    PrintStep("rows", r.rows);
    PrintStep("commit", r.commit);
    PrintStep("finish", r.finish);
    PrintStep("import", r.import);
    PrintFact("imported", std::to_string(r.imported) + " errors " + std::to_string(r.errors));
    if (!r.firstError.empty()) PrintFact("first-error", r.firstError);
    PrintFact("totals", r.totals.Text());
    PrintFact("run-peak", std::to_string(r.peakKib));
    PrintFact("read-memory", std::to_string(r.readPeakKib) + " " + std::to_string(r.readRssKib));
    PrintFact("cache-pages", std::to_string(r.cachePages));
    // Measured after ImportWithEngine has closed the table and disconnected.
    PrintFact("file-bytes", std::to_string(std::filesystem::file_size(run.file)));
    const ProgressGaps g = MeasureProgressGaps(r.progressCalls, r.end);
    char line[256];
    // The last number is the time of the first progress call, or 0 when there was none.
    std::snprintf(line, sizeof line, "%ld %ld %ld %ld %ld %.6f %.6f %ld %.6f", g.calls, g.windows,
                  g.emptyWindows, g.rowLoopWindows, g.rowLoopEmptyWindows, g.longestGap,
                  g.longestGapAt, g.repaints,
                  r.progressCalls.empty() ? 0.0 : r.progressCalls.front());
    PrintFact("progress", line);
    if (run.splits) {
        const ImportSplits& s = r.splits;
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f %.6f %.6f", s.fill, s.post, s.other,
                      s.texts, s.convert);
        PrintFact("splits", line);
    }
    PrintPeak();
}

}  // namespace kvarnis::bench
