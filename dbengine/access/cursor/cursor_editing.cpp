// Inserting, editing, posting, cancelling and deleting records through a
// cursor, with the multi-user locks around each step and the result codes the
// dataset turns into messages.

#include <cstring>

#include "dbengine/access/cursor/local_cursor.h"
#include "dbengine/access/metadata/constraint_checker.h"
#include "dbengine/access/metadata/field_manager.h"
#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {

void TABSLocalCursor::noteWriteError(const EABSException& e) {
    // The message without the native code the exception appends to it; the
    // code is kept beside it.
    lastMessage_ = MessageWithoutNativeError(e);
    lastNativeError_ = e.nativeError();
}

bool TABSLocalCursor::sameStoredRecord(const std::uint8_t* a, const std::uint8_t* b) const {
    // Compared as stored: the NULL bitmap and every field over its stored
    // size (BLOB fields by their reference, not by in-memory handles).
    std::vector<std::uint8_t> storedA(static_cast<std::size_t>(layout_.StoredRecordSize()));
    std::vector<std::uint8_t> storedB(storedA.size());
    layout_.StoreRecord(a, storedA.data());
    layout_.StoreRecord(b, storedB.data());
    return storedA == storedB;
}

void TABSLocalCursor::BeginInsert(std::uint8_t* buffer) {
    requireOpen();
    const auto guard = enterTable();
    InitRecord(buffer);
    if (!temporary) InitNewRecord(fieldDefs_, layout_, buffer, true);
    buffer[BookmarkFlagOffset()] = static_cast<std::uint8_t>(TABSBookmarkFlag::Inserted);
}

int TABSLocalCursor::BeginEdit(std::uint8_t* buffer) {
    requireOpen();
    const auto guard = enterTable();
    clearResult();
    if (temporary) return lastResult_ = erUpdateTemporary;
    editOriginal_.assign(buffer, buffer + RecordSize());
    TABSCursorLocks lock = locks();
    if (!lock.Needed()) return erOk;
    const TABSCursorLockPolicy policy = cursorLockPolicy();
    const int type = inTransaction() ? kLockInTransaction : kLockEditBegun;
    if (!lock.LockTable(type, policy.editTableAttempts, policy.editTableIntervalMs))
        return lastResult_ = erTableLocked;
    const TABSRecordID id = TABSRecordID::Load(buffer + RecordIdOffset());
    if (!lock.LockRecord(id)) {
        lock.UnlockTable(type);
        return lastResult_ = erRecordLocked;
    }
    std::vector<std::uint8_t> stored;
    int result = erOk;
    if (!readRecord(id, stored))
        result = erUpdateDeleted;
    else if (!sameStoredRecord(stored.data(), buffer))
        result = erUpdateModified;
    if (result != erOk) {
        lock.UnlockRecord();
        lock.UnlockTable(type);
        return lastResult_ = result;
    }
    editLocked_ = true;
    return erOk;
}

int TABSLocalCursor::Post(std::uint8_t* buffer, bool inserting) {
    requireOpen();
    const auto guard = enterTable();
    clearResult();
    TABSCursorLocks lock = locks();
    const bool multiUser = lock.Needed();
    const int writeType = inTransaction() ? kLockInTransaction : kLockWrite;
    if (multiUser) {
        const TABSCursorLockPolicy policy = cursorLockPolicy();
        if (!lock.LockTable(writeType, policy.postTableAttempts, policy.postTableIntervalMs))
            return lastResult_ = erTableLocked;
    }
    const int result = finishEdit(buffer, inserting);
    if (multiUser) {
        lock.UnlockTable(writeType);
        if (!inserting && editLocked_ && result != erWriteError) {
            editLocked_ = false;
            lock.UnlockRecord();
            lock.UnlockTable(inTransaction() ? kLockInTransaction : kLockEditBegun);
        }
    }
    return lastResult_ = result;
}

int TABSLocalCursor::finishEdit(std::uint8_t* buffer, bool inserting) {
    const std::int32_t session = session_.SessionId();
    // The change is made on a copy: a refused post leaves the buffer, the
    // table's counters and the session's remembered values as they were.
    std::vector<std::uint8_t> work(buffer, buffer + RecordSize());
    const std::vector<std::int64_t> savedCounters = table_->LastAutoincValues();
    const TABSSessionSequences savedSequences = session_.Sequences();
    auto restoreCounters = [&] {
        for (std::size_t i = 0; i < savedCounters.size(); ++i)
            table_->SetLastAutoincValue(i, savedCounters[i]);
        session_.Sequences() = savedSequences;
    };
    const TABSRecordID id = TABSRecordID::Load(buffer + RecordIdOffset());
    try {
        if (inserting) {
            // Values other processes took are seen before new ones are given out.
            if (session_.Database().MultiUser()) table_->ReadMostUpdated(session);
            AssignAutoincValues(*table_, fieldDefs_, work.data(), session_.Sequences());
        }
        if (!temporary)
            CheckConstraints(*table_, session, fieldDefs_, constraintDefs_, work.data(),
                             inserting ? nullptr : &id);
    } catch (const EABSException& e) {
        restoreCounters();
        noteWriteError(e);
        return erWriteError;
    }
    try {
        if (inserting) {
            TABSRecordID newId;
            if (!table_->InsertRecord(session, work.data(), newId, inTransaction())) {
                restoreCounters();
                return erAddFailed;
            }
            std::memcpy(buffer, work.data(), work.size());
            newId.Store(buffer + RecordIdOffset());
            buffer[BookmarkFlagOffset()] = static_cast<std::uint8_t>(TABSBookmarkFlag::Inserted);
            return erOk;
        }
        std::vector<std::uint8_t> stored;
        if (!readRecord(id, stored)) return erUpdateDeleted;
        if (editOriginal_.size() != work.size() ||
            !sameStoredRecord(stored.data(), editOriginal_.data()))
            return erUpdateModified;
        if (!table_->UpdateRecord(session, work.data(), id, inTransaction())) return erUpdateFailed;
        std::memcpy(buffer, work.data(), work.size());
        return erOk;
    } catch (const EABSException& e) {
        restoreCounters();
        noteWriteError(e);
        return erWriteError;
    }
}

int TABSLocalCursor::Cancel(std::uint8_t* buffer, bool inserting) {
    requireOpen();
    const auto guard = enterTable();
    clearResult();
    if (temporary) return lastResult_ = erCancelTemporary;
    freeBlobCopies(buffer);
    if (!inserting && editLocked_) {
        editLocked_ = false;
        TABSCursorLocks lock = locks();
        lock.UnlockRecord();
        lock.UnlockTable(inTransaction() ? kLockInTransaction : kLockEditBegun);
    }
    return erOk;
}

int TABSLocalCursor::Delete(std::uint8_t* buffer) {
    requireOpen();
    const auto guard = enterTable();
    clearResult();
    if (temporary) return lastResult_ = erDeleteTemporary;
    TABSCursorLocks lock = locks();
    const bool multiUser = lock.Needed();
    const int type = inTransaction() ? kLockInTransaction : kLockWrite;
    const TABSRecordID id = TABSRecordID::Load(buffer + RecordIdOffset());
    if (multiUser) {
        const TABSCursorLockPolicy policy = cursorLockPolicy();
        if (!lock.LockTable(type, policy.editTableAttempts, policy.editTableIntervalMs))
            return lastResult_ = erTableLocked;
        if (!lock.LockRecord(id)) {
            lock.UnlockTable(type);
            return lastResult_ = erRecordLocked;
        }
    }
    int result = erOk;
    try {
        std::vector<std::uint8_t> stored;
        if (!readRecord(id, stored))
            result = erDeleteDeleted;
        else if (!sameStoredRecord(stored.data(), buffer))
            result = erDeleteModified;
        else if (!table_->DeleteRecord(session_.SessionId(), id, inTransaction()))
            result = erDeleteFailed;
    } catch (const EABSException& e) {
        noteWriteError(e);
        result = erWriteError;
    }
    if (multiUser) {
        lock.UnlockRecord();
        lock.UnlockTable(type);
    }
    if (result == erOk) freeBlobCopies(buffer);
    return lastResult_ = result;
}

}  // namespace kvarnis::engine
