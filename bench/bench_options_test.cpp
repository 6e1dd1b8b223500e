// Workload options: values, switches, and what is refused.

#include "bench/bench_options.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kvarnis::bench {
namespace {

BenchOptions parse(std::vector<std::string_view> args) {
    return BenchOptions(args, {"--rows", "--journal"}, {"--sync"});
}

TEST(BenchOptions, ReadsValuesSwitchesAndFallbacks) {
    const BenchOptions o = parse({"--rows", "250", "--sync"});
    EXPECT_EQ(o.Number("--rows", 1), 250);
    EXPECT_TRUE(o.Flag("--sync"));
    EXPECT_EQ(o.Text("--journal", "off"), "off");
    EXPECT_FALSE(parse({}).Flag("--sync"));
}

TEST(BenchOptions, RefusesWhatItCannotUse) {
    const std::vector<std::vector<std::string_view>> refused = {
        {"--pages", "10"},  // unknown option
        {"--rows"},         // value missing
        {"250"},            // a value without an option
    };
    for (const auto& args : refused) EXPECT_THROW(parse(args), std::invalid_argument);
    // A number option with text in it is refused when read, not cut short.
    for (const char* text : {"12x", "x", ""})
        EXPECT_ANY_THROW(parse({"--rows", text}).Number("--rows", 1)) << text;
}

}  // namespace
}  // namespace kvarnis::bench
