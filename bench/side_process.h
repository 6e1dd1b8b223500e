#pragma once
// Each side of a storage benchmark runs in a child process of kvarnis-bench,
// so that its peak memory is its own. The child prints one line per fact:
//
//   step NAME SECONDS     time of one timed step
//   fact NAME VALUE       anything else worth printing (checksums, sizes)
//   peak KIB              peak resident set size, printed last
//
// and the parent collects the lines into a SideReport.

#include <string>
#include <utility>
#include <vector>

namespace kvarnis::bench {

struct SideReport {
    std::vector<std::pair<std::string, double>> steps;  // in the order printed
    std::vector<std::pair<std::string, std::string>> facts;
    long peakKib = 0;

    // The seconds of step `name`; -1 when the side did not print it.
    double Seconds(const std::string& name) const;
    // The value of fact `name`; "" when the side did not print it.
    std::string Fact(const std::string& name) const;
};

// Peak resident set size of this process in KiB.
long PeakRssKib();

// Lines a child prints for its parent (flushed at once, so that a child that
// dies later still leaves what it measured).
void PrintStep(const std::string& name, double seconds);
void PrintFact(const std::string& name, const std::string& value);
void PrintPeak();

// Runs this executable with `args` (no shell in between), waits for it and
// parses what it printed. A child that fails raises std::runtime_error with
// its output.
SideReport RunSide(const std::vector<std::string>& args);

// The peak memory of a child that does nothing: what every side pays before
// it starts working.
long IdleChildPeakKib();

// Prints "  NAME: a s  b s  ratio a/b" lines for every step both sides ran,
// then the peak memory of each side.
void PrintSideBySide(const std::string& ourName, const SideReport& ours,
                     const std::string& refName, const SideReport& ref, long idleKib);

}  // namespace kvarnis::bench
