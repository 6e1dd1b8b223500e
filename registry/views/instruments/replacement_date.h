#pragma once
// The date on which an instrument is due to be replaced: its manufacture date
// plus its average service life in years, each year counted as a number of
// days that depends on the service-life text.
//
//   service-life text           days per year
//   "1"                         365.76
//   "2", "3"                    365.4
//   "4"                         365.16
//   "5"                         365.52
//   "6"                         365.4
//   "7", "8"                    365.316
//   "9", "10"                   365.28
//   a whole number >= 11        365.328
//   anything else               none: the date is not recomputed
//
// "1" to "10" are chosen by their exact text; the last row by the number's
// value, so " 12" and "012" also select it. Qt-free.

#include <optional>
#include <string_view>

#include "platform/dataset/field_value.h"

namespace kvarnis::views::instruments {

// The days per year of service life that `serviceLife` selects, in
// thousandths of a day (365.76 -> 365760), so that sums stay exact; nullopt
// when the text selects none.
std::optional<long long> serviceLifeFactorMilli(std::string_view serviceLife);

// The factor as a number of days (365.76), or nullopt.
std::optional<double> serviceLifeFactor(std::string_view serviceLife);

// The replacement date: N x factor + the manufacture date in days, with the
// time of day dropped (the calendar date kept). An empty manufacture date
// counts as day 0 of the date scale (30.12.1899). nullopt when the text
// selects no factor or the date would fall outside the calendar (years 1 to
// 9999); the caller then leaves the stored date as it is.
std::optional<dataset::TDateTime> replacementDate(std::string_view serviceLife,
                                                  std::optional<dataset::TDateTime> manufactured);

}  // namespace kvarnis::views::instruments
