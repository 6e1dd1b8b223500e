#pragma once
// Workspace: the database objects of the main window and every table object
// they serve, with the sequences that open a subdivision.
//
//   ABSSession1 "s1"  ABSDatabase1 "Data"      the start database, table Pred (ABSTable1)
//   ABSSession2 "s2"  ABSDatabase2 "DataWork"  the chosen subdivision's database,
//                                              ABSTable2 .. ABSTable50 (registry/views)
//
// The page frames created later (dictionaries, instrument parameters) hand
// over their own table objects; until then a sequence ends where it would
// reach them. Every sequence raises at its first failure: the tables opened
// before stay open, the rest stay closed. The callers swallow the failure
// (the subdivision's commands then report that nothing is connected).
//
// Plain C++ without Qt: the windows only call it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "registry/schema/schema_types.h"

namespace kvarnis::dataset {
class TDataSet;
}
namespace kvarnis::engine {
class TABSDatabase;
class TABSSession;
class TABSTable;
}  // namespace kvarnis::engine

namespace kvarnis::registry {

class Workspace {
  public:
    // `programFolder` is the executable's folder; the databases lie below it.
    explicit Workspace(std::filesystem::path programFolder);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::filesystem::path& programFolder() const { return programFolder_; }

    engine::TABSDatabase& startDatabase() { return *startDatabase_; }
    engine::TABSDatabase& subdivisionDatabase() { return *subdivisionDatabase_; }
    engine::TABSTable& predTable() { return *predTable_; }
    // The main window's table object of that name ("ABSTable1" .. "ABSTable50"),
    // or null.
    engine::TABSTable* tableObject(std::string_view name) const;
    // ABSTable2 .. ABSTable50 in their open order.
    const std::vector<std::unique_ptr<engine::TABSTable>>& subdivisionTables() const {
        return tables_;
    }

    // Closes and reopens the start database at Data/Start and makes Pred active.
    void openStartDatabase();
    // Whether the subdivision database is connected and its UCHET register open,
    // the state every register command needs.
    bool subdivisionConnected() const;
    bool registerTableActive() const;

    // The subdivision database file of `subdivisionName` (UTF-8): the work folder
    // DataWork below the program's folder plus the name unchanged. A name that
    // would leave the work folder (a separator, "..", empty) is refused with a
    // std::invalid_argument, so that no file outside it is ever opened.
    std::filesystem::path subdivisionFile(std::string_view subdivisionName) const;

    // --- Frames' tables --------------------------------------------------------
    // The dictionaries frame's table objects in open order (empty: no frame yet).
    void setDictionaryFrameTables(std::vector<dataset::TDataSet*> tables);
    // The instrument parameters frame's table objects in open order and its
    // own table-open routine (empty: opens them all in order).
    void setInstrumentFrame(std::vector<dataset::TDataSet*> tables,
                            std::function<void()> openRoutine = {});

    // --- Sequences ---------------------------------------------------------------
    // A pick in the selector: the file by the name rule, the database opened,
    // the main window's tables, then the instrument frame's routine.
    void changeSequence(std::string_view subdivisionName);
    // A confirmed pick: as the change sequence, connecting first, also Pred and
    // the dictionaries frame's tables, and the instrument frame's first two
    // tables before its routine.
    void clickSequence(std::string_view subdivisionName);
    // The main window's tables, the dictionaries frame's (its first one, the
    // kinds of measurement, switched to its record filter once open) and the
    // instrument frame's.
    void openAllTables();
    // The instrument frame's table-open routine (nothing without the frame).
    void openInstrumentTables();

    // Told about every table object just before the sequences open it (tests
    // record the order with it).
    std::function<void(dataset::TDataSet&)> onOpening;

  private:
    void setSubdivisionFile(std::string_view subdivisionName);
    void open(dataset::TDataSet& table);
    void openMainWindowTables();
    // Raised when a sequence reaches a frame that does not exist yet.
    [[noreturn]] static void missingFrame();

    std::filesystem::path programFolder_;
    std::unique_ptr<engine::TABSSession> session1_, session2_;
    std::unique_ptr<engine::TABSDatabase> startDatabase_, subdivisionDatabase_;
    std::unique_ptr<engine::TABSTable> predTable_;
    std::vector<std::unique_ptr<engine::TABSTable>> tables_;
    std::vector<dataset::TDataSet*> dictionaryTables_;
    std::vector<dataset::TDataSet*> instrumentTables_;
    std::function<void()> instrumentRoutine_;
};

// Gives `table` field objects for the fields its page exposes, with their
// labels, formats and alignment (the dataset then shows only those fields).
void declareExposedFields(engine::TABSTable& table, const schema::Table& description,
                          schema::Page page);

}  // namespace kvarnis::registry
