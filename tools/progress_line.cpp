#include "tools/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace kvarnis::tools {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
}

ProgressLine::ProgressLine() : shown_(::isatty(::fileno(stdout)) != 0) {}

bool ProgressLine::Due() const {
    return shown_ && (!drawn_ || std::chrono::steady_clock::now() - last_ >= kRedrawInterval);
}

void ProgressLine::Update(const std::string& text, bool force) {
    if (!shown_ || (!force && !Due())) return;
    last_ = std::chrono::steady_clock::now();
    drawn_ = true;
    std::printf("\r%s", text.c_str());
    std::fflush(stdout);
}

void ProgressLine::Clear() {
    if (!drawn_) return;
    std::printf("\r\x1b[K");
    std::fflush(stdout);
    drawn_ = false;
}

}  // namespace kvarnis::tools
