/*
 * Takes and releases one session's table and record locks through the table data's lock methods,
 * drawing the record retry counts and pauses from a policy object shared by the whole process.
 */
#include "dbengine/access/cursor/cursor_locks.h"

#include <chrono>
#include <thread>

namespace kvarnis::engine {

TABSCursorLockPolicy& cursorLockPolicy() {
    static TABSCursorLockPolicy policy;
    return policy;
}

bool TABSCursorLocks::LockTable(int type, int attempts, int intervalMs) {
    return table_.LockTable(session_, type, TableLockRetry{intervalMs, attempts});
}

void TABSCursorLocks::UnlockTable(int type) { table_.UnlockTable(session_, type); }

bool TABSCursorLocks::LockRecord(const TABSRecordID& id) {
    const TABSCursorLockPolicy policy = cursorLockPolicy();
    for (int attempt = 0; attempt < policy.recordAttempts; ++attempt) {
        if (!table_.IsRecordLocked(session_, id) && table_.LockRecord(session_, id)) return true;
        // No pause follows the last attempt, so 15 attempts at 100 ms give up after 14 pauses,
        // about 1.4 s.
        if (attempt + 1 < policy.recordAttempts)
            std::this_thread::sleep_for(std::chrono::milliseconds(policy.recordIntervalMs));
    }
    return false;
}

void TABSCursorLocks::UnlockRecord() { table_.UnlockRecord(session_); }

}  // namespace kvarnis::engine
