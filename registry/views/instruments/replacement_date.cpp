#include "registry/views/instruments/replacement_date.h"

#include <cmath>
#include <cstdint>

#include "platform/dataset/value_text.h"

namespace kvarnis::views::instruments {
namespace {

struct ExactFactor {
    std::string_view text;
    long long milli;
};

constexpr ExactFactor kExactFactors[] = {
    {"1", 365760},  {"2", 365400},  {"3", 365400},  {"4", 365160},  {"5", 365520},
    {"6", 365400},  {"7", 365316},  {"8", 365316},  {"9", 365280},  {"10", 365280},
};

constexpr long long kLongLifeMilli = 365328;  // a whole number of 11 or more
constexpr int kFirstLongLife = 11;

// The number of years `serviceLife` stands for, when it selects a factor.
std::optional<long long> yearsOf(std::string_view serviceLife) {
    for (const ExactFactor& f : kExactFactors) {
        if (serviceLife == f.text) return static_cast<long long>(&f - kExactFactors) + 1;
    }
    std::int64_t years = 0;
    if (!dataset::TryTextToInteger(serviceLife, years) || years < kFirstLongLife) return {};
    return years;
}

}  // namespace

std::optional<long long> serviceLifeFactorMilli(std::string_view serviceLife) {
    for (const ExactFactor& f : kExactFactors) {
        if (serviceLife == f.text) return f.milli;
    }
    if (!yearsOf(serviceLife)) return {};
    return kLongLifeMilli;
}

std::optional<double> serviceLifeFactor(std::string_view serviceLife) {
    const auto milli = serviceLifeFactorMilli(serviceLife);
    if (!milli) return {};
    return static_cast<double>(*milli) / 1000.0;
}

std::optional<dataset::TDateTime> replacementDate(std::string_view serviceLife,
                                                  std::optional<dataset::TDateTime> manufactured) {
    const auto milli = serviceLifeFactorMilli(serviceLife);
    const auto years = yearsOf(serviceLife);
    if (!milli || !years) return {};
    // Years beyond the calendar cannot give a date; stop before the product overflows.
    constexpr long long kMaxYears = 10000;
    if (*years > kMaxYears) return {};
    const long long totalMilli = *years * *milli;
    const double start = manufactured ? manufactured->value : 0.0;
    // Whole days and the fraction apart, so that a whole manufacture date
    // plus an exact product of thousandths never rounds below its day.
    const double whole = std::trunc(start) + static_cast<double>(totalMilli / 1000);
    const double fraction = (start - std::trunc(start)) + static_cast<double>(totalMilli % 1000) / 1000.0;
    const double day = std::trunc(whole + fraction);
    if (!dataset::IsValidDateTime(day)) return {};
    return dataset::TDateTime{day};
}

}  // namespace kvarnis::views::instruments
