#pragma once
// The two sides of the instruments-sqlite workload: the names' totals of the
// instrument parameters page ("Расчет данных СИ") through the program's own
// functions on engine tables, against SQLite statements answering the same
// counts on the same rows.
//
// The database is a subdivision whose `Marki` holds NAMES names and whose
// `Instrument` holds INSTRUMENTS rows spread over most of them (the last
// tenth of the names is carried by nobody; some instruments carry no name or
// a name not in the list) with every indicator value mixed in. The timed
// steps, each writing `Всего` of the names it visits:
//
//   totals       engine: computeNameTotals, the page command's function (one
//                walk of the instruments, then edit/post per name)
//   group-by     SQLite: one SELECT name, COUNT(*) ... GROUP BY name over the
//                index on the name, then an UPDATE per name
//   per-name     SQLite: a SELECT COUNT(*) ... WHERE name = ? on the index
//                and an UPDATE, for every name
//   name-steps   engine: runNameStep (the filtered one-name step) for the
//                first STEPS names; SQLite: per-name for the same names
//
// Before each step `Всего` of every name is set to -1 (not timed). Facts both
// sides must agree on: totals-hash after totals / group-by / per-name (an
// order-free hash of every name with its total) and steps-hash after
// name-steps.

#include <cstdint>
#include <string>
#include <string_view>

namespace kvarnis::bench {

struct InstrumentsRun {
    std::string file;  // the side's own database file (UTF-8 path)
    long nameSteps = 0;
};

// The order-free hash of one name (UTF-8) with its total; a table's hash is
// the sum over its rows.
std::uint64_t NameTotalHash(std::string_view utf8Name, std::int64_t total);

// Writes the delivered databases below `dir`, fills the demo subdivision's
// `Marki` and `Instrument` as described above and answers its path (UTF-8).
std::string WriteInstrumentsSubdivision(const std::string& dir, long names, long instruments);

void RunInstrumentsEngineSide(const InstrumentsRun& run);
void RunInstrumentsSqliteSide(const InstrumentsRun& run);

}  // namespace kvarnis::bench
