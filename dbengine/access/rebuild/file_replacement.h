#pragma once
// Putting a rebuilt database file in the place of the old one without a
// moment in which neither exists.

#include <filesystem>

namespace kvarnis::engine {

// Writes `replacement` to the disk, gives it the permissions of `target`
// and renames it over `target` in one step: a crash leaves either the whole
// old file or the whole new one under the name, never a missing or partial
// file. Throws os::OsError or std::filesystem::filesystem_error on failure,
// with `target` untouched.
void ReplaceFileAtomically(const std::filesystem::path& replacement,
                           const std::filesystem::path& target);

// Deletes the file `path` when it exists (never a folder), ignoring failures (clean-up after a
// failure that is already being reported).
void RemoveFileQuietly(const std::filesystem::path& path) noexcept;

}  // namespace kvarnis::engine
