#include "platform/os/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/os/file_faults.h"
#include "platform/os/os_error.h"

namespace kvarnis::os {

std::string systemReason(int code) {
    switch (code) {
        case ENOENT:
            return "файл не найден";
        case EACCES:
        case EPERM:
            return "доступ запрещен";
        case EISDIR:
            return "это папка, а не файл";
        case ENOTDIR:
            return "часть пути не является папкой";
        case ENOSPC:
            return "на диске нет места";
        case EDQUOT:
            return "превышена дисковая квота";
        case EEXIST:
            return "файл уже существует";
        case EROFS:
            return "диск доступен только для чтения";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case ENAMETOOLONG:
            return "слишком длинное имя";
        case EFBIG:
            return "файл слишком велик";
        case EIO:
            return "ошибка ввода-вывода";
        default:
            break;
    }
    // std::generic_category gives the C library's text without touching errno.
    return std::generic_category().message(code);
}

namespace {

// "<action> \"<path>\": <reason>" — the shape of every file error of the seam.
[[noreturn]] void fail(const char* action, const std::filesystem::path& path, int code) {
    throw OsError(std::string(action) + " \"" + path.string() + "\": " + systemReason(code), code);
}

[[noreturn]] void failText(const char* action, const std::filesystem::path& path,
                           const char* reason) {
    throw OsError(std::string(action) + " \"" + path.string() + "\": " + reason);
}

constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(LLONG_MAX);

}  // namespace

File::File(File&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

File::~File() { close(); }

void File::close() noexcept {
    if (fd_ >= 0) {
        // Closing the last descriptor of the open file description drops its OFD locks.
        ::close(fd_);
        fd_ = -1;
    }
}

File File::open(const std::filesystem::path& path, Access access) {
    const int flags = (access == Access::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    int fd;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail("Не удается открыть файл", path, errno);
    // A directory opens read-only without complaint; it is not a file to us.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fail("Не удается открыть файл", path, EISDIR);
    }
    return File(fd, path);
}

File File::create(const std::filesystem::path& path, bool exclusive) {
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    FileFaults* faults = FileFaults::Active();
    if (faults) {
        if (const int error = faults->BeforeCreate(path)) fail("Не удается создать файл", path, error);
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail("Не удается создать файл", path, errno);
    if (faults) faults->AfterCreate(fd, path);
    return File(fd, path);
}

File File::createTemporary(const std::filesystem::path& directory) {
    const std::filesystem::path dir = directory.empty() ? temporaryDirectory() : directory;
    // The handle has no name; messages show the folder it lives in.
    std::filesystem::path label = dir / "(временный файл)";

    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return File(fd, std::move(label));
    const int tmpfileError = errno;
    // Some file systems do not support O_TMPFILE; a named file unlinked at once
    // behaves the same apart from the short moment it has a name.
    if (tmpfileError != EOPNOTSUPP && tmpfileError != EISDIR && tmpfileError != EINVAL)
        fail("Не удается создать временный файл в папке", dir, tmpfileError);
    std::string pattern = (dir / "kvarnis-XXXXXX").string();
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) fail("Не удается создать временный файл в папке", dir, errno);
    ::unlink(pattern.c_str());
    return File(fd, std::move(label));
}

std::size_t File::readAt(std::uint64_t position, void* buffer, std::size_t size) const {
    if (position > kMaxOffset) failText("Ошибка чтения файла", path_, "позиция вне файла");
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd_, out + done, size - done, static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Ошибка чтения файла", path_, errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t File::readPiecesAt(std::uint64_t position, std::span<const Piece> pieces) const {
    if (position > kMaxOffset) failText("Ошибка чтения файла", path_, "позиция вне файла");
    std::vector<iovec> vector;
    vector.reserve(pieces.size());
    for (const Piece& piece : pieces)
        if (piece.size > 0) vector.push_back({piece.data, piece.size});
    std::size_t done = 0, first = 0;
    while (first < vector.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(vector.size() - first, IOV_MAX));
        const ssize_t n =
            ::preadv(fd_, vector.data() + first, count, static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Ошибка чтения файла", path_, errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
        // Steps over the pieces filled; a piece filled in part goes on from
        // where the transfer stopped.
        for (auto left = static_cast<std::size_t>(n); left > 0;) {
            iovec& v = vector[first];
            if (left < v.iov_len) {
                v.iov_base = static_cast<unsigned char*>(v.iov_base) + left;
                v.iov_len -= left;
                break;
            }
            left -= v.iov_len;
            ++first;
        }
    }
    return done;
}

void File::readExactAt(std::uint64_t position, void* buffer, std::size_t size) const {
    if (readAt(position, buffer, size) != size)
        failText("Ошибка чтения файла", path_, "неожиданный конец файла");
}

void File::writeAt(std::uint64_t position, const void* buffer, std::size_t size) {
    if (position > kMaxOffset || size > kMaxOffset - position)
        failText("Ошибка записи в файл", path_, "позиция вне допустимого размера файла");
    const auto* in = static_cast<const unsigned char*>(buffer);
    int injected = 0;
    if (FileFaults* faults = FileFaults::Active()) {
        const auto verdict = faults->BeforeWrite(fd_, path_, position, size);
        injected = verdict.error;
        if (injected != 0) size = verdict.keep;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pwrite(fd_, in + done, size - done, static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Ошибка записи в файл", path_, errno);
        }
        if (n == 0) fail("Ошибка записи в файл", path_, ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    if (injected != 0) fail("Ошибка записи в файл", path_, injected);
}

std::uint64_t File::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail("Не удается узнать размер файла", path_, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void File::truncate(std::uint64_t size) {
    if (size > kMaxOffset)
        failText("Не удается изменить размер файла", path_, "слишком большой размер");
    if (FileFaults* faults = FileFaults::Active()) {
        if (const int error = faults->BeforeTruncate(fd_, path_, size))
            fail("Не удается изменить размер файла", path_, error);
    }
    int rc;
    do {
        rc = ::ftruncate(fd_, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) fail("Не удается изменить размер файла", path_, errno);
}

void File::flush() {
    if (FileFaults* faults = FileFaults::Active()) {
        if (const int error = faults->BeforeFlush(fd_))
            fail("Не удается записать данные файла на диск", path_, error);
    }
    if (::fsync(fd_) != 0 && errno != EINVAL)  // EINVAL: the file cannot be synced (a pipe)
        fail("Не удается записать данные файла на диск", path_, errno);
}

void File::flushData() {
    if (FileFaults* faults = FileFaults::Active()) {
        if (const int error = faults->BeforeFlush(fd_))
            fail("Не удается записать данные файла на диск", path_, error);
    }
    if (::fdatasync(fd_) != 0 && errno != EINVAL)
        fail("Не удается записать данные файла на диск", path_, errno);
}

void syncFolder(const std::filesystem::path& folder) {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    if (FileFaults* faults = FileFaults::Active()) {
        if (const int error = faults->BeforeSyncFolder(folder))
            fail("Не удается записать папку на диск", dir, error);
    }
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail("Не удается записать папку на диск", dir, errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0 && error != EINVAL) fail("Не удается записать папку на диск", dir, error);
}

namespace {

// Fills a flock for an open-file-description lock. l_pid must be 0 for OFD locks.
bool makeLock(struct flock& lock, short type, std::uint64_t position, std::uint64_t length) {
    if (position > kMaxOffset || length > kMaxOffset - position) return false;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(position);
    lock.l_len = static_cast<off_t>(length);
    lock.l_pid = 0;
    return true;
}

}  // namespace

bool File::tryLock(std::uint64_t position, std::uint64_t length, LockKind kind) {
    // A zero length would mean "to the end of the file and beyond" to fcntl.
    if (length == 0) return true;
    struct flock lock;
    if (!makeLock(lock, kind == LockKind::Shared ? F_RDLCK : F_WRLCK, position, length))
        failText("Не удается заблокировать участок файла", path_,
                 "участок вне допустимого размера файла");
    for (;;) {
        if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        if (errno == EBADF && kind == LockKind::Exclusive)
            failText("Не удается заблокировать участок файла", path_,
                     "файл открыт только для чтения");
        fail("Не удается заблокировать участок файла", path_, errno);
    }
}

void File::unlock(std::uint64_t position, std::uint64_t length) {
    if (length == 0) return;
    struct flock lock;
    if (!makeLock(lock, F_UNLCK, position, length))
        failText("Не удается снять блокировку участка файла", path_,
                 "участок вне допустимого размера файла");
    while (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR) fail("Не удается снять блокировку участка файла", path_, errno);
    }
}

bool File::isLockedElsewhere(std::uint64_t position, std::uint64_t length, LockKind kind) const {
    if (length == 0) return false;
    struct flock lock;
    if (!makeLock(lock, kind == LockKind::Shared ? F_RDLCK : F_WRLCK, position, length))
        failText("Не удается проверить блокировку участка файла", path_,
                 "участок вне допустимого размера файла");
    // F_OFD_GETLK answers with the first conflicting lock, or F_UNLCK when there is none.
    while (::fcntl(fd_, F_OFD_GETLK, &lock) != 0) {
        if (errno != EINTR) fail("Не удается проверить блокировку участка файла", path_, errno);
    }
    return lock.l_type != F_UNLCK;
}

bool fileExists(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isReadOnlyFile(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(path.c_str(), W_OK) != 0 &&
           (errno == EACCES || errno == EROFS || errno == EPERM);
}

std::filesystem::path temporaryDirectory() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    return ec || dir.empty() ? std::filesystem::path("/tmp") : dir;
}

void removeFile(const std::filesystem::path& path) {
    if (FileFaults* faults = FileFaults::Active(); faults && fileExists(path)) {
        if (const int error = faults->BeforeRemove(path)) fail("Не удается удалить файл", path, error);
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        fail("Не удается удалить файл", path, errno);
}

std::filesystem::path executableDirectory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        throw OsError("Не удается определить папку программы: " + systemReason(ec.value()),
                      ec.value());
    return exe.parent_path();
}

}  // namespace kvarnis::os
