#include "bench/bench_options.h"

#include <algorithm>
#include <stdexcept>

namespace kvarnis::bench {

BenchOptions::BenchOptions(std::span<const std::string_view> args, std::vector<std::string> known,
                           std::vector<std::string> flags) {
    auto listed = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string name(args[i]);
        if (listed(flags, name)) {
            values_.insert_or_assign(name, std::string("1"));
        } else if (listed(known, name)) {
            if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
            values_.insert_or_assign(name, std::string(args[++i]));
        } else {
            throw std::invalid_argument("unknown option " + name);
        }
    }
}

long BenchOptions::Number(const std::string& name, long fallback) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    std::size_t used = 0;
    const long value = std::stol(it->second, &used);
    if (used != it->second.size()) throw std::invalid_argument(name + " needs a number");
    return value;
}

std::string BenchOptions::Text(const std::string& name, const std::string& fallback) const {
    const auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

bool BenchOptions::Flag(const std::string& name) const { return values_.count(name) != 0; }

}  // namespace kvarnis::bench
