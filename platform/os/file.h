#pragma once
// A file handle with positioned reads and writes and byte-range locks.
//
// Locks are open-file-description locks (F_OFD_SETLK): they belong to the handle,
// not to the process, so two File objects on one file exclude each other exactly
// as two processes do. Closing a handle releases its locks.
// A File is movable, not copyable; the destructor closes it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace kvarnis::os {

enum class Access { ReadOnly, ReadWrite };
enum class LockKind { Shared, Exclusive };

class File {
  public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Opens an existing file. Throws OsError when it is missing or unreadable.
    static File open(const std::filesystem::path& path, Access access = Access::ReadWrite);
    // Creates a file (truncating an existing one unless exclusive, in which case an
    // existing file is an error). Opened read-write.
    static File create(const std::filesystem::path& path, bool exclusive = false);
    // An anonymous read-write file in `directory` (the system temporary folder when
    // empty) that disappears when the handle closes, also after a crash.
    static File createTemporary(const std::filesystem::path& directory = {});

    bool isOpen() const noexcept { return fd_ >= 0; }
    const std::filesystem::path& path() const noexcept { return path_; }

    // Reads up to `size` bytes at `position`; returns the count read, short only at
    // the end of the file.
    std::size_t readAt(std::uint64_t position, void* buffer, std::size_t size) const;
    // One part of a vectored read: where `size` bytes go.
    struct Piece {
        void* data;
        std::size_t size;
    };
    // Reads the bytes at `position` into `pieces` one after the other, in one
    // transfer where the system allows; returns the count read, short only at
    // the end of the file.
    std::size_t readPiecesAt(std::uint64_t position, std::span<const Piece> pieces) const;
    // Reads exactly `size` bytes or throws OsError.
    void readExactAt(std::uint64_t position, void* buffer, std::size_t size) const;
    // Writes all `size` bytes at `position`, growing the file as needed.
    void writeAt(std::uint64_t position, const void* buffer, std::size_t size);

    std::uint64_t size() const;
    void truncate(std::uint64_t size);
    // Pushes written data to the disk (fsync).
    void flush();
    // Pushes written data and what is needed to read it back, such as the
    // size, to the disk, leaving out times (fdatasync).
    void flushData();

    // Takes a lock on [position, position+length) without waiting; false when
    // another handle holds a conflicting lock. The range may lie beyond the end of
    // the file; a zero length locks nothing and succeeds. Locks of one handle merge
    // as POSIX locks do: locking a range this handle already holds succeeds and
    // changes its kind, and unlock() frees every byte of the range it names.
    // An exclusive lock needs a ReadWrite handle (OsError on a ReadOnly one).
    bool tryLock(std::uint64_t position, std::uint64_t length, LockKind kind = LockKind::Exclusive);
    void unlock(std::uint64_t position, std::uint64_t length);
    // True when another handle holds a lock on part of the range that a lock of
    // `kind` would conflict with (this handle's own locks never count). Takes nothing.
    bool isLockedElsewhere(std::uint64_t position, std::uint64_t length,
                           LockKind kind = LockKind::Exclusive) const;

    void close() noexcept;

  private:
    File(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::filesystem::path path_;
};

// File-system helpers used across the program.
// True for an existing file (or a link to one); a folder is not a file.
bool fileExists(const std::filesystem::path& path);
// True when nobody may write the file: no write permission bit is set (the
// counterpart of the read-only attribute), or this process cannot write it
// (permissions, a read-only file system). A missing file is not read-only.
bool isReadOnlyFile(const std::filesystem::path& path);
// The system temporary folder ($TMPDIR, else /tmp).
std::filesystem::path temporaryDirectory();
void removeFile(const std::filesystem::path& path);  // throws OsError unless missing
// Makes the folder's list of names durable (fsync of the folder), so that a
// file created or removed in it stays so after a power cut. Empty = ".".
void syncFolder(const std::filesystem::path& folder);
// Folder of the running executable (no trailing separator).
std::filesystem::path executableDirectory();

}  // namespace kvarnis::os
