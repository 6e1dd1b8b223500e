#pragma once
// Test stand-ins for the engine's dialogs.

#include <string>
#include <string_view>
#include <vector>

#include "dbengine/access/rebuild/engine_dialogs.h"

namespace kvarnis::engine {

// A wait window that records what it was told: "start <message>", then
// "finish, progress reported: 1" (or 0 when no progress was reported).
class RecordingWaitWindow : public TABSWaitWindow {
  public:
    explicit RecordingWaitWindow(std::vector<std::string>& log) : log_(log) {}
    void Start(std::string_view message) override {
        log_.push_back("start " + std::string(message));
    }
    bool Progress(int) override {
        ++progressReports_;
        return true;
    }
    void Finish() override {
        log_.push_back("finish, progress reported: " + std::to_string(progressReports_ > 0));
    }

  private:
    std::vector<std::string>& log_;
    int progressReports_ = 0;
};

}  // namespace kvarnis::engine
