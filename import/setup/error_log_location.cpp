#include "import/setup/error_log_location.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "import/engine/qimport.h"
#include "platform/os/file.h"

namespace kvarnis::import {

namespace {

namespace fs = std::filesystem;

// The path with "..", "." and the symbolic links of its existing parts
// resolved; empty when the system refuses to tell.
fs::path resolved(const fs::path& path) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return {};
    if (!real.has_filename()) real = real.parent_path();  // "dir/" names the folder itself
    return real;
}

// Whether `file` (resolved) lies somewhere below `folder`.
bool isInside(const fs::path& file, const fs::path& folder) {
    if (folder.empty()) return false;
    const fs::path base = resolved(folder);
    if (base.empty()) return false;
    const auto fileParts = std::distance(file.begin(), file.end());
    const auto baseParts = std::distance(base.begin(), base.end());
    return fileParts > baseParts && std::equal(base.begin(), base.end(), file.begin());
}

bool isFileName(const fs::path& name) { return !name.empty() && name != "." && name != ".."; }

// The plain rule, without the restriction of a template's names.
fs::path place(const fs::path& name, const ErrorLogFolders& folders) {
    if (!name.has_parent_path()) return folders.defaultFolder / name;
    const fs::path full = folders.workingFolder / name;  // an absolute name stays as it is
    std::error_code ec;
    if (fs::is_directory(full.parent_path(), ec)) return full;
    return folders.defaultFolder / name.filename();
}

}  // namespace

ErrorLogFolders currentErrorLogFolders() {
    std::error_code ec;
    fs::path working = fs::current_path(ec);
    return {TQImport2::DefaultLogFolder(), os::executableDirectory(), TQImport2::UserDataFolder(), std::move(working)};
}

fs::path errorLogLocation(const std::string& name, bool fromTemplate, const ErrorLogFolders& folders) {
    if (name.empty()) return {};
    const fs::path given(name);
    const fs::path placed = place(given, folders);
    if (!fromTemplate) return placed;

    // What would really be opened, links followed, must lie in one of the two
    // folders; otherwise only the file part is kept, in the default folder.
    const fs::path real = resolved(placed);
    if (!real.empty() && isFileName(real.filename()) &&
        (isInside(real, folders.programFolder) || isInside(real, folders.userDataFolder)))
        return real;
    return folders.defaultFolder / (isFileName(given.filename()) ? given.filename() : fs::path("error.log"));
}

fs::path errorLogLocation(const std::string& name, bool fromTemplate) {
    return errorLogLocation(name, fromTemplate, currentErrorLogFolders());
}

fs::path errorLogLocation(const ImportSetup& setup) {
    return errorLogLocation(setup.ErrorLogFileName, setup.ErrorLogFromTemplate);
}

}  // namespace kvarnis::import
