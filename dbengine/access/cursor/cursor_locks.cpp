#include "dbengine/access/cursor/cursor_locks.h"

#include <chrono>
#include <thread>

#include "dbengine/storage/table_locks_file.h"

namespace kvarnis::engine {

TABSCursorLockPolicy& cursorLockPolicy() {
    static TABSCursorLockPolicy policy;
    return policy;
}

bool TABSCursorLocks::LockTable(int type, int attempts, int intervalMs) {
    return db_.TableLocks(tableName_).LockTable(slot(), type, intervalMs, attempts);
}

void TABSCursorLocks::UnlockTable(int type) { db_.TableLocks(tableName_).UnlockTable(slot(), type); }

bool TABSCursorLocks::LockRecord(const TABSRecordID& id) {
    const TABSCursorLockPolicy policy = cursorLockPolicy();
    auto& locks = db_.TableLocks(tableName_);
    const LockedRecordId record{id.page, id.slot};
    for (int attempt = 0; attempt < policy.recordAttempts; ++attempt) {
        if (!locks.IsRecordLockedByOther(slot(), record) && locks.LockRecord(slot(), record))
            return true;
        if (attempt + 1 < policy.recordAttempts)
            std::this_thread::sleep_for(std::chrono::milliseconds(policy.recordIntervalMs));
    }
    return false;
}

void TABSCursorLocks::UnlockRecord() { db_.TableLocks(tableName_).UnlockRecord(slot()); }

}  // namespace kvarnis::engine
