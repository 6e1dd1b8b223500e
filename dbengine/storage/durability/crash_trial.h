#pragma once
// One crash trial: a fresh database, a writer process killed with SIGKILL
// after `delay`, and what reopening the file finds.

#include <chrono>
#include <cstdint>
#include <string>

namespace kvarnis::engine::crash {

enum class Outcome {
    Clean,        // opens without the repair flag, the check and the walk find nothing
    NeedsRepair,  // opens with the repair flag set
    Damaged,      // opens without the flag, but the check or the walk finds damage
    Unreadable,   // does not open
    WriterFailed, // the writer stopped by itself: no crash was measured
};

struct TrialResult {
    Outcome outcome = Outcome::Unreadable;
    std::uint32_t committed = 0;      // operations the writer reported committed
    std::int64_t changeCounter = -1;  // the table's change counter found (clean files)
    std::string firstProblem;         // what the check or the walk found first
};

TrialResult RunTrial(const std::string& fileName, std::uint64_t seed,
                     std::chrono::microseconds delay);

// What reopening `fileName` finds after a writer that reported `committed`
// operations stopped.
TrialResult ClassifyFile(const std::string& fileName, std::uint32_t committed);

// Changes to files (os/file_faults.h) that `operations` operations of the
// writer make on a fresh database.
std::uint64_t CountChanges(const std::string& fileName, std::uint64_t seed,
                           std::uint32_t operations);
// One simulated power cut: a fresh database, the writer in this process
// stopped at change `cutAt` (its write cut in half when `tornWrite`), every
// write not flushed dropped, then the file reopened.
TrialResult RunPowerCutTrial(const std::string& fileName, std::uint64_t seed,
                             std::uint32_t operations, std::uint64_t cutAt, bool tornWrite);

const char* OutcomeName(Outcome outcome);

}  // namespace kvarnis::engine::crash
