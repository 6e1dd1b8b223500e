#pragma once
// The two databases of the workspace as the main window sees them: the start
// database with its subdivision list, and the database of the chosen subdivision.
// The window asks only these questions; the engine-backed implementation answers
// them through the dataset objects.

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace kvarnis::dataset {
class TDataSet;
}

namespace kvarnis::app {

class WorkspaceDatabases {
public:
    virtual ~WorkspaceDatabases() = default;
    // Closes and reopens the start database at `file` and makes its `Pred` table
    // active. Throws on any failure.
    virtual void openStartDatabase(const std::filesystem::path& file) = 0;
    // Whether the subdivision database is connected.
    virtual bool subdivisionConnected() const = 0;
    // Whether the register table `UCHET` of the subdivision database is active.
    virtual bool registerTableActive() const = 0;
    // The start database's subdivision table `Pred` that the registers page
    // lists (closed when the start database could not be opened); none by default.
    virtual dataset::TDataSet* startTable() { return nullptr; }
    // The main window's table object of that name ("ABSTable2" ...), or null.
    virtual dataset::TDataSet* tableObject(std::string_view) { return nullptr; }

    // The sequences that open the subdivision `name` (UTF-8) when the selector
    // changes or is confirmed, and the routine that opens every table. Each
    // raises at its first failure; the callers swallow it.
    virtual void changeSequence(std::string_view) {}
    virtual void clickSequence(std::string_view) {}
    virtual void openAllTables() {}
    // The instrument parameters frame's table-open routine (raises without it).
    virtual void openInstrumentTables() {}

    // The page frames made later hand over their table objects, in open order,
    // so that the sequences above open them too.
    virtual void setDictionaryFrameTables(std::vector<dataset::TDataSet*>) {}
    virtual void setInstrumentFrame(std::vector<dataset::TDataSet*>, std::function<void()>) {}
};

}  // namespace kvarnis::app
