#include "dbengine/storage/journal/rollback_journal.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>

#include "dbengine/core/abs_exception.h"
#include "dbengine/core/engine_crc32.h"
#include "dbengine/storage/database_layout.h"
#include "platform/os/code_page.h"
#include "platform/os/os_error.h"

namespace kvarnis::engine {

using namespace layout;

namespace {

constexpr char kMagic[16] = {'K', 'V', 'A', 'R', 'N', 'I', 'S', '-',
                             'J', 'O', 'U', 'R', 'N', 'A', 'L', '\x1A'};
constexpr std::uint32_t kLayoutVersion = 1;
constexpr std::size_t kRecordHead = 9;
constexpr std::int32_t kJournalErrorCode = 30450;

void putU64(std::uint8_t* p, std::uint64_t v) {
    putU32(p, static_cast<std::uint32_t>(v));
    putU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
std::uint64_t getU64(const std::uint8_t* p) {
    return getU32(p) | static_cast<std::uint64_t>(getU32(p + 4)) << 32;
}

[[noreturn]] void raise(const char* action, const std::filesystem::path& path,
                        const os::OsError& e) {
    throw EABSException(kJournalErrorCode, "Cannot %s the journal file '%s': %s",
                        {std::string(action), os::utf8ToAnsi(path.string()),
                         e.systemCode() != 0 ? std::generic_category().message(e.systemCode())
                                             : std::string(os::utf8ToAnsi(e.what()))});
}

std::uint32_t recordCrc(std::uint64_t salt, const std::uint8_t* record, std::size_t size) {
    std::uint8_t s[8];
    putU64(s, salt);
    return engineCrc32(record, size, engineCrc32(s, sizeof s));
}

}  // namespace

namespace {
std::mutex noticeMutex;
JournalNoticeHandler& noticeHandler() {
    static JournalNoticeHandler handler;
    return handler;
}
}  // namespace

void SetJournalNoticeHandler(JournalNoticeHandler handler) {
    std::lock_guard guard(noticeMutex);
    noticeHandler() = std::move(handler);
}

void ReportJournalNotice(const std::string& message) {
    std::lock_guard guard(noticeMutex);
    if (noticeHandler())
        noticeHandler()(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

std::string TABSRollbackJournal::PathFor(const std::string& databaseFileName) {
    return databaseFileName + "-journal";
}

void TABSRollbackJournal::Begin(const std::filesystem::path& path,
                                const JournalIdentity& identity) {
    Close();
    path_ = path;
    salt_ = std::random_device{}() | static_cast<std::uint64_t>(std::random_device{}()) << 32;
    std::uint8_t header[kJournalHeaderSize] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    putU32(header + 16, kLayoutVersion);
    putU32(header + 20, identity.pageSize);
    putU64(header + 24, static_cast<std::uint64_t>(identity.base));
    putU64(header + 32, static_cast<std::uint64_t>(identity.fileSize));
    putI32(header + 40, identity.changeCounter);
    putU16(header + 44, identity.pagesPerExtent);
    putU64(header + 48, salt_);
    putU32(header + 60, engineCrc32(header, 60));
    try {
        file_ = os::File::create(path_);
        file_.writeAt(0, header, sizeof header);
    } catch (const os::OsError& e) {
        Close();
        raise("write", path_, e);
    }
    end_ = sizeof header;
    unsynced_ = true;
}

void TABSRollbackJournal::append(JournalRecordKind kind, std::int32_t pageNo,
                                 const std::uint8_t* image, std::size_t size) {
    std::vector<std::uint8_t> record(kRecordHead + size + 4);
    record[0] = static_cast<std::uint8_t>(kind);
    putI32(record.data() + 1, pageNo);
    putU32(record.data() + 5, static_cast<std::uint32_t>(size));
    if (size > 0) std::memcpy(record.data() + kRecordHead, image, size);
    putU32(record.data() + kRecordHead + size, recordCrc(salt_, record.data(), kRecordHead + size));
    try {
        file_.writeAt(end_, record.data(), record.size());
    } catch (const os::OsError& e) {
        raise("write", path_, e);
    }
    end_ += record.size();
    unsynced_ = true;
}

void TABSRollbackJournal::AppendPage(std::int32_t pageNo, const std::uint8_t* image,
                                     std::size_t size) {
    append(JournalRecordKind::Page, pageNo, image, size);
}

void TABSRollbackJournal::AppendMainHeader(const std::uint8_t* image, std::size_t size) {
    append(JournalRecordKind::MainHeader, 0, image, size);
}

void TABSRollbackJournal::AppendCommitMarker() {
    append(JournalRecordKind::CommitMarker, 0, nullptr, 0);
}

void TABSRollbackJournal::AppendTakenPage(std::int32_t pageNo) {
    append(JournalRecordKind::TakenPage, pageNo, nullptr, 0);
}

void TABSRollbackJournal::Sync() {
    try {
        file_.flushData();
    } catch (const os::OsError& e) {
        raise("flush", path_, e);
    }
    unsynced_ = false;
}

void TABSRollbackJournal::Remove(bool syncFolder) {
    Close();
    try {
        os::removeFile(path_);
        if (syncFolder) os::syncFolder(path_.parent_path());
    } catch (const os::OsError& e) {
        raise("remove", path_, e);
    }
}

void TABSRollbackJournal::Close() noexcept {
    file_.close();
    end_ = 0;
    unsynced_ = false;
}

JournalScan ScanRollbackJournal(
    const std::filesystem::path& path, const JournalIdentity& database,
    const std::function<void(JournalRecordKind, std::int32_t, const std::vector<std::uint8_t>&)>&
        apply) {
    JournalScan scan;
    if (!os::fileExists(path)) return scan;
    os::File file;
    std::uint64_t size = 0;
    try {
        file = os::File::open(path, os::Access::ReadOnly);
        size = file.size();
    } catch (const os::OsError& e) {
        raise("read", path, e);
    }
    auto readAt = [&](std::uint64_t position, void* buffer, std::size_t count) {
        try {
            return file.readAt(position, buffer, count) == count;
        } catch (const os::OsError& e) {
            raise("read", path, e);
        }
    };
    if (size < kJournalHeaderSize) {
        scan.status = JournalScan::Status::Unfinished;
        return scan;
    }
    std::uint8_t header[kJournalHeaderSize];
    readAt(0, header, sizeof header);
    scan.status = JournalScan::Status::Foreign;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        scan.problem = "it is not a journal file";
        return scan;
    }
    if (getU32(header + 60) != engineCrc32(header, 60)) {
        scan.problem = "its header is damaged";
        return scan;
    }
    if (getU32(header + 16) != kLayoutVersion) {
        scan.problem = "its layout version is unknown";
        return scan;
    }
    scan.identity.pageSize = static_cast<std::uint16_t>(getU32(header + 20));
    scan.identity.base = static_cast<std::int64_t>(getU64(header + 24));
    scan.identity.fileSize = static_cast<std::int64_t>(getU64(header + 32));
    scan.identity.changeCounter = getI32(header + 40);
    scan.identity.pagesPerExtent = getU16(header + 44);
    const std::uint64_t salt = getU64(header + 48);
    const JournalIdentity& j = scan.identity;
    if (j.pageSize != database.pageSize || j.pagesPerExtent != database.pagesPerExtent ||
        j.base != database.base ||
        (database.changeCounter != j.changeCounter &&
         database.changeCounter != static_cast<std::int32_t>(
                                       static_cast<std::uint32_t>(j.changeCounter) + 1))) {
        scan.problem = "it belongs to another database file (page size " +
                       std::to_string(j.pageSize) + ", change counter " +
                       std::to_string(j.changeCounter) + "; the file has page size " +
                       std::to_string(database.pageSize) + ", change counter " +
                       std::to_string(database.changeCounter) + ")";
        return scan;
    }
    scan.status = JournalScan::Status::Valid;

    std::uint64_t at = kJournalHeaderSize;
    std::vector<std::uint8_t> record;
    while (at < size) {
        std::uint8_t head[kRecordHead];
        if (size - at < kRecordHead || !readAt(at, head, kRecordHead)) break;  // cut short
        const auto kind = static_cast<JournalRecordKind>(head[0]);
        const std::uint32_t length = getU32(head + 5);
        const bool known = (kind == JournalRecordKind::Page && length == j.pageSize) ||
                           (kind == JournalRecordKind::MainHeader && length == kMainHeaderSize) ||
                           ((kind == JournalRecordKind::CommitMarker ||
                             kind == JournalRecordKind::TakenPage) &&
                            length == 0);
        if (!known) {
            scan.problem = "the record at offset " + std::to_string(at) + " is damaged";
            break;
        }
        const std::uint64_t total = kRecordHead + std::uint64_t{length} + 4;
        if (size - at < total) break;  // cut short: its writer died appending it
        record.resize(static_cast<std::size_t>(total));
        readAt(at, record.data(), record.size());
        if (getU32(record.data() + total - 4) != recordCrc(salt, record.data(), total - 4)) {
            // The last record appended and never flushed is no damage.
            if (at + total < size)
                scan.problem = "the record at offset " + std::to_string(at) + " is damaged";
            break;
        }
        at += total;
        if (kind == JournalRecordKind::CommitMarker) {
            scan.committed = true;
            break;
        }
        ++scan.records;
        if (apply)
            apply(kind, getI32(head + 1),
                  std::vector<std::uint8_t>(record.begin() + kRecordHead,
                                            record.begin() + kRecordHead + length));
    }
    return scan;
}

}  // namespace kvarnis::engine
