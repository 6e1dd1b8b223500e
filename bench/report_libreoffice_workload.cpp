// report-libreoffice: a report of RUNS x 10 000 UCHET rows (report_sides.h)
// prepared and written as PDF by this program's report platform, against
// LibreOffice headless converting the same rows (an HTML table with the
// grid's grouped titles) to PDF, in the same run. Each side runs in a process
// of its own, taking turns; the process times are compared, since starting is
// part of what a user waits for on either side.
//
// LibreOffice converts the rows twice: Writer from the HTML table (the
// peer that lays out the same grouped, wrapped table) and Calc from CSV (a
// plain grid, its quickest path to paper); both are shown.
//
// LibreOffice gets a profile folder of its own. Its first start with an empty
// profile (which it then fills) is shown apart as "cold"; the runs after it
// are "warm" and their median is the comparison. Our first run is likewise
// shown apart, and the medians of the runs after it compared.
//
// The time until the preview's first page exists is the "first-page" step of
// our side: from the start of preparation to the first laid-out page, in
// slices of 5 ms as the preview prepares.
//
//   kvarnis-bench report-libreoffice [--rows N] [--runs N] [--dir FOLDER]
//                                    [--soffice PATH] [--keep]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_options.h"
#include "bench/report_sides.h"
#include "bench/side_process.h"
#include "bench/workload.h"

#ifndef KVARNIS_BENCH_REPORT_TEMPLATE
#define KVARNIS_BENCH_REPORT_TEMPLATE "app/Report/Приборы учета тепловой этергии (техучет).frf"
#endif

namespace kvarnis::bench {
namespace {

namespace fs = std::filesystem;

struct ProcessTime {
    double wall = 0;
    double cpu = 0;  // user + system of the process and the children it waited for
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// Runs a program to its end with its output thrown away.
ProcessTime timeProgram(const std::string& exe, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    ProcessTime t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(exe + " failed (status " + std::to_string(status) + ")");
    return t;
}

// Our side, timed from outside as LibreOffice is, with the steps it prints.
struct EngineRun {
    ProcessTime process;
    SideReport report;
};

EngineRun runEngine(const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    EngineRun run;
    run.report = RunSide(args);
    run.process.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.process.cpu = -1;
    return run;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

}  // namespace

int runReportLibreOfficeSide(std::span<const std::string_view> args) {
    if (args.size() != 3) throw std::invalid_argument("report-libreoffice side: wrong arguments");
    RunReportEngineSide(fs::path(std::string(args[0])), fs::path(std::string(args[1])),
                        fs::path(std::string(args[2])));
    return 0;
}

int runReportLibreOffice(std::span<const std::string_view> args, const char*) {
    const BenchOptions options(args, {"--rows", "--runs", "--dir", "--soffice", "--template"},
                               {"--keep"});
    const long rows = options.Number("--rows", 10000);
    const long runs = options.Number("--runs", 3);
    const std::string soffice = options.Text("--soffice", "/usr/bin/soffice");
    const fs::path templateFile = options.Text(
        "--template", std::string(KVARNIS_BENCH_SOURCE_DIR) + "/../" + KVARNIS_BENCH_REPORT_TEMPLATE);
    if (rows < 1 || runs < 1) throw std::invalid_argument("--rows and --runs must be positive");
    if (!fs::exists(soffice)) throw std::invalid_argument("no LibreOffice at " + soffice);
    if (!fs::exists(templateFile)) throw std::invalid_argument("no template " + templateFile.string());

    const fs::path dir = fs::path(options.Text("--dir", fs::temp_directory_path().string())) /
                         ("kvarnis_bench_report_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto started = std::chrono::steady_clock::now();
    const ReportBenchFiles files = WriteReportBenchFiles(dir, rows);
    const double written =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const fs::path profile = dir / "lo-profile";
    const fs::path ourPdf = dir / "kvarnis.pdf";
    const fs::path peerOut = dir / "lo";
    const fs::path peerPdf = peerOut / (files.html.stem().string() + ".pdf");
    const fs::path calcPdf = peerOut / (files.csv.stem().string() + ".pdf");

    std::printf(
        "report-libreoffice: %ld UCHET rows (16 columns, the register's display texts), "
        "database and HTML written in %.2f s\n"
        "  kvarnis: the delivered template %s prepared over the register table object "
        "(prepareNext slices as the preview runs) and written with writePdf\n"
        "  peers:   %s --headless --convert-to pdf of the same rows: Writer from an HTML table "
        "(%.2f MB, grouped titles), Calc from CSV; a profile folder of its own\n"
        "  each side run %ld times after a first (cold) run, taking turns; medians of the "
        "warm runs shown\n",
        rows, written, templateFile.filename().c_str(), soffice.c_str(),
        static_cast<double>(fs::file_size(files.html)) / (1024.0 * 1024.0), runs);
    std::fflush(stdout);

    const std::vector<std::string> ourArgs = {"--side", "report-libreoffice", files.database.string(),
                                              templateFile.string(), ourPdf.string()};
    const std::vector<std::string> peerArgs = {
        "-env:UserInstallation=file://" + profile.string(), "--headless", "--norestore",
        "--infilter=HTML (StarWriter)", "--convert-to", "pdf:writer_pdf_Export", "--outdir",
        peerOut.string(), files.html.string()};
    // ";" between values, '"' around them, UTF-8, from line 1.
    const std::vector<std::string> calcArgs = {
        "-env:UserInstallation=file://" + profile.string(), "--headless", "--norestore",
        "--infilter=Text - txt - csv (StarCalc):59,34,76,1", "--convert-to", "pdf", "--outdir",
        peerOut.string(), files.csv.string()};

    // The cold runs: LibreOffice makes its profile, we start for the first time.
    const EngineRun ourCold = runEngine(ourArgs);
    const ProcessTime peerCold = timeProgram(soffice, peerArgs);
    std::printf("  cold: kvarnis %.3f s, LibreOffice %.3f s (cpu %.3f) with a new profile\n",
                ourCold.process.wall, peerCold.wall, peerCold.cpu);

    std::vector<SideReport> ours;
    std::vector<double> ourWall, peerWall, peerCpu, calcWall, calcCpu;
    for (long i = 0; i < runs; ++i) {
        fs::remove(ourPdf);
        fs::remove(peerPdf);
        const EngineRun our = runEngine(ourArgs);
        const ProcessTime peer = timeProgram(soffice, peerArgs);
        fs::remove(calcPdf);
        const ProcessTime calc = timeProgram(soffice, calcArgs);
        calcWall.push_back(calc.wall);
        calcCpu.push_back(calc.cpu);
        ours.push_back(our.report);
        ourWall.push_back(our.process.wall);
        peerWall.push_back(peer.wall);
        peerCpu.push_back(peer.cpu);
        std::printf(
            "  run %ld: kvarnis %.3f s (first page %.3f s, prepare %.3f s, pdf %.3f s), "
            "Writer %.3f s (cpu %.3f), Calc %.3f s (cpu %.3f), ratios %.2f and %.2f\n",
            i + 1, our.process.wall, our.report.Time("first-page").wall,
            our.report.Time("prepare").wall, our.report.Time("pdf").wall, peer.wall, peer.cpu,
            calc.wall, calc.cpu, ratio(our.process.wall, peer.wall),
            ratio(our.process.wall, calc.wall));
        std::fflush(stdout);
    }
    const SideReport our = MedianReport(ours);
    const int ourPages = PdfPageCount(ourPdf);
    const int peerPages = PdfPageCount(peerPdf);
    std::printf("\n  %-34s %10s %10s\n", "median of the warm runs", "wall s", "cpu s");
    for (const char* step : {"open", "first-page", "prepare", "pdf", "total"})
        std::printf("  kvarnis %-26s %10.3f %10.3f\n", step, our.Time(step).wall, our.Time(step).cpu);
    std::printf("  kvarnis %-26s %10.3f\n", "process (start to exit)", median(ourWall));
    std::printf("  Writer (HTML) %-20s %10.3f %10.3f\n", "process (start to exit)", median(peerWall),
                median(peerCpu));
    std::printf("  Calc (CSV) %-23s %10.3f %10.3f\n", "process (start to exit)", median(calcWall),
                median(calcCpu));
    std::printf(
        "  ratio kvarnis / Writer: %.2f, kvarnis / Calc: %.2f (process times)\n"
        "  pages: kvarnis %d (%s records), Writer %d, Calc %d; kvarnis peak %ld KiB\n"
        "  first preview page after %.0f ms (goal under 300 ms)\n",
        ratio(median(ourWall), median(peerWall)), ratio(median(ourWall), median(calcWall)),
        ourPages, our.Fact("records").c_str(), peerPages, PdfPageCount(calcPdf), our.peakKib,
        our.Time("first-page").wall * 1000);
    if (!options.Flag("--keep")) fs::remove_all(dir);
    else std::printf("  files kept in %s\n", dir.c_str());
    return 0;
}

}  // namespace kvarnis::bench
