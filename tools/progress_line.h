#pragma once
// The line on a terminal that counts what a long command has done so far
// ("imported 120 of 500", "exported 80"). It is redrawn at most ten times a
// second, so that a long run is not slowed by the terminal, and only when
// standard output is a terminal: piped output holds the final lines alone.

#include <chrono>
#include <string>

namespace kvarnis::tools {

class ProgressLine {
  public:
    ProgressLine();

    // Draws `text` in place of the last one; `force` draws even when the
    // last drawing was less than 100 ms ago.
    void Update(const std::string& text, bool force = false);
    // Removes the line before other text is written.
    void Clear();
    // Whether drawing is due now (for callers that make the text only then).
    bool Due() const;

  private:
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace kvarnis::tools
