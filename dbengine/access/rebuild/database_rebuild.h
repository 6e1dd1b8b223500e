#pragma once
// Rebuilding a database file by copying every table into a new file: the
// repair of a damaged or old-format file, compaction, and changes of the
// password or of the page settings all run this one procedure, each with the
// settings of the new file it asks for.

#include <cstdint>
#include <functional>
#include <string>

#include "dbengine/storage/database_header.h"

namespace kvarnis::engine {

struct TABSRebuildRequest {
    std::string fileName;     // the database file to rebuild
    TABSPassword password;    // opens it
    bool repair = false;      // open each table once in repair mode before copying
    // The new file's settings.
    TABSPassword newPassword;
    std::uint16_t pageSize = 4096;
    std::uint16_t pagesPerExtent = 8;
    std::int32_t maxConnections = 500;
    bool collectErrors = true;  // failures go to the log instead of raising
    // Progress of the whole rebuild (0..100); answering false stops it.
    std::function<bool(int percent)> progress;
};

struct TABSRebuildResult {
    bool succeeded = false;
    std::string log;  // "Unknown error" when it failed without a message
};

// Copies every table of `request.fileName` into "<fileName>.tmp", then
// replaces the file with it; on failure the ".tmp" file is deleted and the
// original stays. The file must not be open in this process.
TABSRebuildResult RebuildDatabase(const TABSRebuildRequest& request);

}  // namespace kvarnis::engine
