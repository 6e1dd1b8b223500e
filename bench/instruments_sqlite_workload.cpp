// instruments-sqlite: the names' totals of the instrument parameters page
// ("Расчет данных СИ") through the program's own functions against SQLite
// statements answering the same counts (instruments_sides.h). Each side is a
// child process of its own, on its own fresh copy of the database.
//
//   kvarnis-bench instruments-sqlite [--names N] [--instruments N]
//                                    [--names-step N] [--dir FOLDER] [--runs N]
//
// --names-step limits the one-name steps (each walks every instrument
// through the record filter); the time for all names is scaled from them.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_options.h"
#include "bench/dataset_sides.h"
#include "bench/instruments_sides.h"
#include "bench/side_process.h"
#include "bench/uchet_sides.h"
#include "bench/workload.h"

namespace kvarnis::bench {

namespace {
namespace fs = std::filesystem;

SideReport runOnCopy(const std::string& side, const std::string& pristine, const fs::path& copy,
                     long nameSteps) {
    fs::copy_file(pristine, copy, fs::copy_options::overwrite_existing);
    SideReport report =
        RunSide({"--side", "instruments-sqlite", side, copy.string(), std::to_string(nameSteps)});
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
    return report;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

void printRow(const char* step, StepTime ours, StepTime ref) {
    std::printf("  %-34s %10.4f s %10.4f s %8.2f x %8.2f x\n", step, ours.wall, ref.wall,
                ratio(ours.wall, ref.wall), ratio(ours.cpu, ref.cpu));
}

StepTime scaled(StepTime t, double by) { return {t.wall * by, t.cpu * by}; }

}  // namespace

int runInstrumentsSqliteSide(std::span<const std::string_view> args) {
    if (args.size() != 3) throw std::invalid_argument("instruments-sqlite side: wrong arguments");
    InstrumentsRun run;
    run.file = std::string(args[1]);
    run.nameSteps = std::stol(std::string(args[2]));
    if (args[0] == "kvarnis")
        RunInstrumentsEngineSide(run);
    else if (args[0] == "sqlite")
        RunInstrumentsSqliteSide(run);
    else
        throw std::invalid_argument("instruments-sqlite side: unknown side");
    PrintPeak();
    return 0;
}

int runInstrumentsSqlite(std::span<const std::string_view> args, const char*) {
    const BenchOptions options(args, {"--names", "--instruments", "--names-step", "--dir", "--runs"});
    const long names = options.Number("--names", 500);
    const long instruments = options.Number("--instruments", 20000);
    const long nameSteps = std::min(options.Number("--names-step", 100), names);
    const long runs = options.Number("--runs", 3);
    if (names < 1 || instruments < 0 || nameSteps < 1 || runs < 1)
        throw std::invalid_argument(
            "--names, --names-step and --runs must be positive; --instruments cannot be negative");
    const fs::path dir = options.Text("--dir", fs::temp_directory_path().string());
    const std::string stem = "kvarnis_bench_instruments_" + std::to_string(::getpid());
    const fs::path programDir = dir / stem;
    const std::string engineFile =
        WriteInstrumentsSubdivision(programDir.string(), names, instruments);
    const std::string sqliteFile = (programDir / "subdivision.sqlite").string();
    WriteSqliteSubdivision(engineFile, sqliteFile);

    std::printf(
        "instruments-sqlite: the names' totals (\"Расчет данных СИ\") for %ld names over %ld "
        "instruments in a subdivision database\n"
        "  kvarnis: table components on Instrument and Marki;\n"
        "    totals      computeNameTotals, the page command's function: one walk of the "
        "instruments counting per name, then edit/set/post of Всего per name\n"
        "    name-steps  runNameStep, the filtered one-name step (filter off and on, "
        "RecordCount through the record filter, edit, Next posts), for %ld names\n"
        "  SQLite %s: the subdivision copied with its schema indexes (Instrument on "
        "Наименование); each route in one transaction, an UPDATE of Всего per name\n"
        "    group-by    one SELECT Наименование, COUNT(*) ... WHERE <box clear> GROUP BY "
        "Наименование\n"
        "    per-name    SELECT COUNT(*) ... WHERE Наименование = ? AND <box clear> for each "
        "name\n"
        "  each side run %ld times on a fresh copy, taking turns; medians shown\n",
        names, instruments, nameSteps, SqliteVersion(), runs);
    const long idle = IdleChildPeakKib();
    std::vector<SideReport> ourRuns, refRuns;
    for (long i = 0; i < runs; ++i) {
        ourRuns.push_back(runOnCopy("kvarnis", engineFile, dir / (stem + ".db"), nameSteps));
        refRuns.push_back(runOnCopy("sqlite", sqliteFile, dir / (stem + ".sqlite"), nameSteps));
    }
    fs::remove_all(programDir);
    const SideReport ours = MedianReport(ourRuns);
    const SideReport ref = MedianReport(refRuns);

    const StepTime totals = ours.Time("totals");
    const StepTime steps = ours.Time("name-steps");
    const StepTime refSteps = ref.Time("name-steps");
    const double toAll = static_cast<double>(names) / static_cast<double>(nameSteps);
    std::printf("\n  %-34s %12s %12s %10s %10s\n", "step (wall)", "kvarnis", "sqlite", "ratio",
                "cpu ratio");
    printRow("totals vs group-by", totals, ref.Time("group-by"));
    printRow("totals vs per-name", totals, ref.Time("per-name"));
    const std::string stepRow = "name-steps, " + std::to_string(nameSteps) + " names";
    printRow(stepRow.c_str(), steps, refSteps);
    const double n = static_cast<double>(nameSteps);
    std::printf("  %-34s %9.3f ms %9.3f ms\n", "  one name", steps.wall / n * 1000,
                refSteps.wall / n * 1000);
    if (nameSteps < names) {
        const std::string all = "name-steps, all " + std::to_string(names) + " (scaled)";
        printRow(all.c_str(), scaled(steps, toAll), ref.Time("per-name"));
    }
    std::printf("  %-34s %9.1f MB %9.1f MB %8.2f x   (an idle child: %.1f MB)\n", "peak memory",
                ours.peakKib / 1024.0, ref.peakKib / 1024.0,
                ratio(static_cast<double>(ours.peakKib), static_cast<double>(ref.peakKib)),
                idle / 1024.0);
    std::printf("  goals: totals faster than per-name (%s), within 2x of group-by (%s)\n",
                totals.wall < ref.Time("per-name").wall ? "met" : "MISSED",
                totals.wall <= 2 * ref.Time("group-by").wall ? "met" : "MISSED");

    for (const char* fact : {"names", "instruments", "totals-hash", "steps-hash"})
        if (ours.Fact(fact) != ref.Fact(fact))
            std::printf("  WARNING: the sides disagree on %s: %s vs %s\n", fact,
                        ours.Fact(fact).c_str(), ref.Fact(fact).c_str());
    if (ours.Fact("totals-hash") != ref.Fact("per-name-hash"))
        std::printf("  WARNING: the totals disagree with SQLite's per-name counts\n");
    return 0;
}

}  // namespace kvarnis::bench
