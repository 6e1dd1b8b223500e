#include "dbengine/access/rebuild/file_replacement.h"

#include "platform/os/file.h"

namespace kvarnis::engine {

void ReplaceFileAtomically(const std::filesystem::path& replacement,
                           const std::filesystem::path& target) {
    {
        // The new contents must be on the disk before the name points at them.
        os::File file = os::File::open(replacement, os::Access::ReadWrite);
        file.flush();
    }
    std::error_code ec;
    const auto status = std::filesystem::status(target, ec);
    if (!ec && std::filesystem::exists(status))
        std::filesystem::permissions(replacement, status.permissions(),
                                     std::filesystem::perm_options::replace, ec);
    // rename(2) replaces an existing target atomically.
    std::filesystem::rename(replacement, target);
}

void RemoveFileQuietly(const std::filesystem::path& path) noexcept {
    std::error_code ec;
    // A folder of that name is somebody else's; only files go.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) return;
    std::filesystem::remove(path, ec);
}

}  // namespace kvarnis::engine
