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

const char* OutcomeName(Outcome outcome);

}  // namespace kvarnis::engine::crash
