#pragma once
// The rollback journal of a database file: "<file>-journal" beside it.
//
// Before a page of the database file is overwritten in place, its bytes as
// they were when the journal was started are appended here; if the writer
// dies before its commit is complete, the next opener writes them back and
// the file holds the last committed state again. A journal exists only while
// a transaction is writing; a file without one is an ordinary database file.
//
// Layout (little-endian, packed):
//
//   Header, 64 bytes
//     0  16 bytes  magic "KVARNIS-JOURNAL\x1A"
//    16  uint32    layout version, 1
//    20  uint32    page size of the database
//    24  int64     base position of the database in its file
//    32  int64     size of the database file when the journal was started
//    40  int32     change counter of the database's main header then
//    44  uint16    pages per extent of the database
//    46  uint16    0
//    48  uint64    salt: a random number, chained into every record checksum
//    56  uint32    0
//    60  uint32    engine CRC-32 of bytes 0 to 59
//
//   Records, one after another to the end of the file
//     0  uint8     kind: 1 page image, 2 main header image, 3 commit marker,
//                  4 page taken from the free space
//     1  int32     page number (kinds 1 and 4), else 0
//     5  uint32    length of the image: the page size (kind 1), 76 (kind 2), 0 (kinds 3, 4)
//     9  bytes     the image: the bytes stored in the database file at the
//                  page's (or the header's) position when the journal was started
//     9+length uint32  engine CRC-32 of the 8 salt bytes followed by bytes
//                  0 to 9+length-1 of the record
//
// The database and the journal belong together when the page size, the
// pages per extent and the base position agree and the database's change
// counter is the journal's or one more (a commit that got as far as its
// last header write). A journal that does not belong, or whose header is
// damaged, is never applied. Records are read up to the first one that is
// cut short or fails its checksum: the writer flushes the journal before it
// overwrites the pages of the records it just appended, so what follows an
// unreadable record was never relied on. A valid commit marker means the
// database file was flushed with the commit complete: the journal is then
// only removed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/file.h"

namespace kvarnis::engine {

struct JournalIdentity {
    std::uint16_t pageSize = 0;
    std::uint16_t pagesPerExtent = 0;
    std::int64_t base = 0;
    std::int64_t fileSize = 0;
    std::int32_t changeCounter = 0;
};

enum class JournalRecordKind : std::uint8_t {
    Page = 1,
    MainHeader = 2,
    CommitMarker = 3,
    TakenPage = 4,
};

constexpr std::size_t kJournalHeaderSize = 64;

// Writes a journal. Failures raise EABSException with the file's name.
class TABSRollbackJournal {
  public:
    // "<database file name>-journal", in the database's own text.
    static std::string PathFor(const std::string& databaseFileName);

    // Creates the journal (replacing any file of that name) and writes its header.
    void Begin(const std::filesystem::path& path, const JournalIdentity& identity);
    void AppendPage(std::int32_t pageNo, const std::uint8_t* image, std::size_t size);
    void AppendMainHeader(const std::uint8_t* image, std::size_t size);
    void AppendCommitMarker();
    void AppendTakenPage(std::int32_t pageNo);
    // Flushes what was appended since the last flush.
    void Sync();
    bool HasUnsynced() const { return unsynced_; }
    // Closes and removes the journal; with `syncFolder` the removal is flushed too.
    void Remove(bool syncFolder);
    // Closes the handle and leaves the file.
    void Close() noexcept;
    bool IsOpen() const { return file_.isOpen(); }
    const std::filesystem::path& Path() const { return path_; }

  private:
    void append(JournalRecordKind kind, std::int32_t pageNo, const std::uint8_t* image,
                std::size_t size);

    os::File file_;
    std::filesystem::path path_;
    std::uint64_t salt_ = 0;
    std::uint64_t end_ = 0;
    bool unsynced_ = false;
};

// What a journal file holds.
struct JournalScan {
    enum class Status {
        Missing,     // no journal file
        Unfinished,  // shorter than its header: its writer died creating it, nothing was overwritten
        Foreign,     // not a journal of this database (or its header is damaged): never applied
        Valid,       // records to apply (or a commit marker)
    };
    Status status = Status::Missing;
    JournalIdentity identity;
    std::size_t records = 0;  // readable images
    bool committed = false;   // a valid commit marker ends the readable records
    // Why a journal is foreign, or why records were left unread.
    std::string problem;
};

// Reads the journal at `path` for a database whose main header shows
// `database`; calls `apply` (when given) for each readable record in order
// but the commit marker (a taken page comes with no bytes).
JournalScan ScanRollbackJournal(
    const std::filesystem::path& path, const JournalIdentity& database,
    const std::function<void(JournalRecordKind, std::int32_t, const std::vector<std::uint8_t>&)>&
        apply = {});

// Messages of recovery for the user: a journal written back, or one that was
// ignored and why. They go to the handler set here, by default to stderr.
using JournalNoticeHandler = std::function<void(const std::string&)>;
void SetJournalNoticeHandler(JournalNoticeHandler handler);
void ReportJournalNotice(const std::string& message);

}  // namespace kvarnis::engine
