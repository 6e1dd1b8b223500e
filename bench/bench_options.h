#pragma once
// Options of a workload: "--name value" pairs and "--flag" switches, each
// known by the workload that reads them; anything unknown is refused.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::bench {

class BenchOptions {
  public:
    // `flags` are the options that take no value; every other option takes one.
    BenchOptions(std::span<const std::string_view> args, std::vector<std::string> known,
                 std::vector<std::string> flags = {});

    long Number(const std::string& name, long fallback) const;
    std::string Text(const std::string& name, const std::string& fallback) const;
    bool Flag(const std::string& name) const;

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace kvarnis::bench
