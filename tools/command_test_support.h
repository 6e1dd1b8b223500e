#pragma once
// Runs a kvarnis-db command in a test and keeps what it printed.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::tools {

using RunFn = int (*)(std::span<const std::string_view>);

struct Outcome {
    int code = 0;
    std::string out;
    std::string error;  // the failure's text, empty when none was raised
};

inline Outcome RunCommand(RunFn fn, const std::vector<std::string>& args) {
    std::vector<std::string_view> views(args.begin(), args.end());
    Outcome o;
    ::testing::internal::CaptureStdout();
    try {
        o.code = fn(views);
    } catch (const std::exception& e) {
        o.code = 1;
        o.error = e.what();
    }
    o.out = ::testing::internal::GetCapturedStdout();
    return o;
}

}  // namespace kvarnis::tools
