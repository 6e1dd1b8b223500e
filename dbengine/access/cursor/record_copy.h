#pragma once
// Copying the records of one cursor's table into another's, field by field
// under the same names (table copy and restructuring).

#include <functional>
#include <string>

#include "dbengine/access/cursor/local_cursor.h"

namespace kvarnis::engine {

// Told the progress in percent; answering false stops the copy.
using TABSCopyProgress = std::function<bool(int percent)>;

struct TABSRecordCopyOptions {
    std::string tableName;  // named in the log
    int progressStart = 0;  // the share of the caller's progress this copy fills
    int progressEnd = 100;
    TABSCopyProgress progress;
};

// Walks `source` from its first record and appends one record to
// `destination` for each, copying every source field the destination has
// under the same name (ignoring case): equal storage types and sizes byte for
// byte, BLOBs through streams, other pairs through a value conversion. A
// field that fails to copy is left null and a record that fails to post is
// skipped; both are told in `log`, one line each. Answers false when the
// progress callback stopped the copy.
bool CopyRecords(TABSLocalCursor& source, TABSLocalCursor& destination,
                 const TABSRecordCopyOptions& options, std::string& log);

}  // namespace kvarnis::engine
