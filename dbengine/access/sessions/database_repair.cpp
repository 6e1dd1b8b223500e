// The repair that opening a database runs on a file that was not closed
// correctly, or that is of an old format.

#include <atomic>

#include "dbengine/access/cursor/abs_session.h"
#include "dbengine/access/rebuild/engine_dialogs.h"
#include "dbengine/access/sessions/database_component.h"
#include "dbengine/storage/database_layout.h"

namespace kvarnis::engine {
namespace {

// Set while a repair of any database runs; a file opened meanwhile is not
// asked about again.
std::atomic<int> repairsRunning{0};

}  // namespace

void TABSDatabase::repairAfterOpen() {
    const auto& dialogs = EngineDialogs();
    const bool repairRunning = repairsRunning.load() > 0;
    bool repair = false;
    const double version = engineSession_->Database().PageManager().MainHeader().version;
    if (version >= layout::kLowestCurrentVersion) {
        if (OnNeedRepair)
            OnNeedRepair(*this, repair);
        else if (!repairRunning && dialogs.askYesNo)
            repair = dialogs.askYesNo(dialog_texts::kRepairQuestion);
    } else if (!repairRunning) {
        // An old file is always converted.
        if (dialogs.showMessage)
            dialogs.showMessage(dialog_texts::kOldFormatNotice, TABSMessageKind::Information);
        repair = true;
    }
    if (!repair) return;

    engineSession_->Disconnect();
    engineSession_.reset();
    ++repairsRunning;
    std::string log;
    try {
        log = runOpenRepair();
    } catch (...) {
        --repairsRunning;
        throw;
    }
    --repairsRunning;
    if (!log.empty() && dialogs.showMessage) dialogs.showMessage(log, TABSMessageKind::Warning);
    connectEngineSession();
}

std::string TABSDatabase::runOpenRepair() { return {}; }

}  // namespace kvarnis::engine
