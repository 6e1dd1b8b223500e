#pragma once
// The totals of the instrument names ("Расчет данных СИ"): for every row of
// the names table (`Marki`) the number of instruments (`Instrument` rows)
// that carry that name and count (indicator.h), written into its `Всего`.
//
// An instrument belongs to a name when its `Наименование` equals the name's
// `NameMarki` byte for byte (exact, letter case counts); an empty name never
// matches. Instruments are counted over the whole table: a record filter on
// it is switched off first. Qt-free: the page only shows the progress.

#include <functional>
#include <string>
#include <string_view>

#include "platform/dataset/dataset.h"
#include "registry/views/instruments/indicator.h"

namespace kvarnis::views::instruments {

// Field names (UTF-8).
inline constexpr std::string_view kInstrumentNameField = "Наименование";
inline constexpr std::string_view kIndicatorField = "Индикатор";
inline constexpr std::string_view kMarkiNameField = "NameMarki";
inline constexpr std::string_view kMarkiTotalField = "Всего";

// Whether an instrument named `instrumentName` with `indicator` (both ANSI)
// counts under the name `markiName` (ANSI).
bool countsUnder(std::string_view instrumentName, std::string_view indicator,
                 std::string_view markiName, const IndicatorReader& reader);

// Progress after each name: `done` names of `total` written.
using NameTotalsProgress = std::function<void(int done, int total)>;

// Counts the instruments once, then writes each total into the names' rows
// in their shown order (edit, set, post). Both datasets must be open and in
// browse state. Returns the number of names written.
//
// The names are visited by bookmarks taken before the first write, so that
// an order by `Всего` itself does not skip or repeat rows. A refused post
// raises (after the dataset's OnPostError has run); the names written before
// keep their totals and the refused row stays in edit. On success both
// datasets stand on their first rows and `instruments` is unfiltered.
int computeNameTotals(dataset::TDataSet& instruments, dataset::TDataSet& names,
                      const NameTotalsProgress& progress = {});

// The record filter of one name step: accepts the instruments that count
// under the current row of `names`. Set it as `instruments`' OnFilterRecord.
dataset::TDataSet::TFilterRecordEvent nameStepFilter(dataset::TDataSet& names);

// One name step: the instruments' filter switched off and on again so that
// it follows the current name, the name's `Всего` set to the number of rows
// it accepts, and the names moved to their next row (which posts). REQUIRES:
// `instruments` has nameStepFilter(names) as its OnFilterRecord.
void runNameStep(dataset::TDataSet& instruments, dataset::TDataSet& names);

}  // namespace kvarnis::views::instruments
