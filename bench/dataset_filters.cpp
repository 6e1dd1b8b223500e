/*
 * Gives both sides of the dataset workload the same things to filter and open. Each filter exists
 * twice, with bracketed names for the engine and double-quoted names for SQLite, and a change to
 * one must be made to its twin or the sides show different rows. The tables to open come from the
 * program's schema, and the demo file from the data generator.
 */
#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/dataset_sides.h"
#include "bench/uchet_rows.h"
#include "dbengine/values/day_time.h"
#include "registry/schema/schema.h"
#include "tools/datagen/program_databases.h"

namespace kvarnis::bench {

namespace {
std::string quoted(int column) {
    return "\"" + UchetColumns()[static_cast<std::size_t>(column)].name + "\"";
}
std::string bracketed(int column) {
    return "[" + UchetColumns()[static_cast<std::size_t>(column)].name + "]";
}
// The answer is used directly as an index into UchetColumns(), so the name must be spelled exactly
// as it is there.
int columnOf(const char* name) {
    const auto& columns = UchetColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

// Made in the first ten years, with Сапфир in the first instrument's type:
// what a user picks in the filter dialog.
std::string FilterScanText() {
    return bracketed(columnOf("ДатаИзготовления1")) + " < DATE '2010-01-01' AND " +
           bracketed(columnOf("Тип1")) + " LIKE '%Сапфир%'";
}

std::string FilterScanWhere() {
    // The same cut-off day as in FilterScanText(), given as a bare number because this side stores
    // dates as day numbers.
    return quoted(columnOf("ДатаИзготовления1")) + " < " +
           std::to_string(engine::dayNumberFromCivil(2010, 1, 1)) + " AND " +
           quoted(columnOf("Тип1")) + " LIKE '%Сапфир%'";
}

std::string FilterIndexText() { return bracketed(UchetKindColumn()) + " = 3"; }
std::string FilterIndexWhere() { return quoted(UchetKindColumn()) + " = 3"; }

std::vector<std::string> RegisterPageObjects() {
    std::vector<std::string> names;
    for (const schema::Table* t : schema::tablesOf(schema::Database::Template))
        names.emplace_back(t->name);
    std::vector<std::string> dropDowns;
    // A source is added once however many feeds name it, and only if it is a template table: feeds
    // from A, A and X, with only A in the template, add one more A.
    for (const schema::Feed& f : schema::allFeeds()) {
        const std::string source(f.sourceTable);
        if (std::find(dropDowns.begin(), dropDowns.end(), source) == dropDowns.end() &&
            std::find(names.begin(), names.end(), source) != names.end())
            dropDowns.push_back(source);
    }
    names.insert(names.end(), dropDowns.begin(), dropDowns.end());
    return names;
}

std::string WriteSubdivisionFile(const std::string& dir) {
    datagen::writeProgramDatabases(dir);
    return datagen::demoSubdivisionPath(dir).string();
}

}  // namespace kvarnis::bench
