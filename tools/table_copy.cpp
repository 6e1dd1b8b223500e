/*
 * Copies one table, first its structure and then its records, within one database or into another
 * file. A cursor on the source supplies the definitions, the target is created from a cleaned
 * version of them, and each source record is then rebuilt field by field and posted to the target.
 * Fields are paired by name, and a field or record that fails is logged while the loop goes on.
 * Failures before the record loop leave as exceptions. The order matters: the source is open
 * before its definitions are read, and the target is created and opened before records go in.
 */
#include "tools/table_copy.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "dbengine/access/cursor/local_cursor.h"
#include "dbengine/access/metadata/adv_defs.h"
#include "dbengine/core/abs_exception.h"
#include "dbengine/storage/page_manager.h"
#include "platform/os/code_page.h"
#include "tools/table_command_line.h"

namespace kvarnis::tools {
namespace {

using namespace kvarnis::engine;

// The file system is asked first, so links and different spellings of one existing file match. If
// that gives no match, for instance because a file is missing, the normalized absolute paths are
// compared: "a/../x.db" and "x.db" are then the same.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    return std::filesystem::absolute(a).lexically_normal() ==
           std::filesystem::absolute(b).lexically_normal();
}

// The component-level definitions of the new table: the source's fields and,
// when asked, its permanent indexes. ObjectIDs belong to the source database,
// so the new definitions take fresh ones.
void newTableDefinitions(const TABSLocalCursor& source, bool copyIndexes, TABSAdvFieldDefs& fields,
                         TABSAdvIndexDefs& indexes) {
    EngineToAdvDefs(source.FieldDefs(), source.IndexDefs(), source.ConstraintDefs(), fields,
                    indexes);
    for (int i = 0; i < fields.Count(); ++i) fields[i].objectId = -1;
    // Runs from the last index down, so that deleting entry i does not shift the entries still to
    // be visited.
    for (int i = indexes.Count() - 1; i >= 0; --i) {
        const TABSAdvIndexDef& index = indexes[i];
        // With copyIndexes off every index goes. Otherwise one goes by its flag or by its name in
        // any letter case: "ix_Temporary1" is dropped even when its temporary flag is off.
        if (!copyIndexes || index.temporary ||
            os::ansiUpperCase(index.name).find("TEMPORARY") != std::string::npos)
            indexes.Delete(i);
    }
}

void copyBlob(TABSLocalCursor& source, std::uint8_t* from, int sourceField, TABSLocalCursor& target,
              std::uint8_t* to, int targetField) {
    auto in = source.OpenBlob(from, sourceField, TABSBlobOpenMode::Read);
    auto out = target.OpenBlob(to, targetField, TABSBlobOpenMode::Write);
    // The stream reads only what it holds: ask for the bytes that remain.
    std::vector<char> chunk(65536);
    // A BLOB of 150000 bytes goes over as 65536, 65536 and 18928. An empty one skips the loop,
    // with the target stream already opened for writing.
    for (std::int64_t left = in->GetSize(); left > 0;) {
        const std::int64_t count =
            std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size()));
        in->Read(chunk.data(), count);
        out->Write(chunk.data(), count);
        left -= count;
    }
}

// One field of the current source record into the new record: equal types
// and sizes byte for byte, BLOBs through streams, other pairs converted.
void copyField(TABSLocalCursor& source, std::uint8_t* from, int sourceField,
               TABSLocalCursor& target, std::uint8_t* to, int targetField) {
    const auto& in = source.Layout().Field(sourceField);
    const auto& out = target.Layout().Field(targetField);
    // Null is settled before the types are compared, because BLOB fields are cleared through
    // SetFieldData and the others through an empty variant.
    if (source.IsFieldNull(from, sourceField)) {
        if (IsBlobStorageType(out.type))
            target.SetFieldData(to, targetField, nullptr);
        else
            target.SetFieldValue(to, targetField, TABSVariant());
        return;
    }
    // One BLOB side is enough to take the stream route. The test must stand before the raw copy,
    // or two BLOB fields of equal type and size would have their record bytes copied instead of
    // their contents.
    if (IsBlobStorageType(in.type) || IsBlobStorageType(out.type)) {
        copyBlob(source, from, sourceField, target, to, targetField);
        return;
    }
    if (in.type == out.type && in.memorySize == out.memorySize) {
        std::memcpy(to + out.memoryOffset, from + in.memoryOffset,
                    static_cast<std::size_t>(out.memorySize));
        // The memcpy moves just the value's bytes and goes past SetFieldValue, so the null mark
        // has to be cleared by hand.
        TABSRecordLayout::SetNull(to, targetField, false);
        return;
    }
    // An exception from the conversion is caught in copyRecords, which turns it into a null field
    // and a log line.
    target.SetFieldValue(to, targetField, source.GetFieldValue(from, sourceField));
}

// Returns the number of records posted, while recordNo counts those read. With five records and
// the third refused, the result is 4 and the log speaks of record #3.
std::int64_t copyRecords(TABSLocalCursor& source, TABSLocalCursor& target,
                         std::vector<std::string>& log) {
    const std::string& table = source.TableName();
    std::vector<std::uint8_t> from(static_cast<std::size_t>(source.RecordBufferSize()));
    std::vector<std::uint8_t> to(static_cast<std::size_t>(target.RecordBufferSize()));
    // The name lookup is done once, ahead of the loop. A source field without a counterpart in the
    // target gets no pair and is skipped.
    std::vector<std::pair<int, int>> pairs;  // source field, target field
    for (int i = 0; i < source.FieldCount(); ++i) {
        const int j = target.FieldIndex(source.FieldName(i));
        if (j >= 0) pairs.emplace_back(i, j);
    }
    std::int64_t copied = 0;
    std::int64_t recordNo = 0;
    source.SetIndexName("");
    source.First();
    while (source.GetRecord(TABSGetMode::Next, from.data()) == cgrOk) {
        ++recordNo;
        // One buffer serves all records, so it is initialized anew before each insert to keep
        // values of the previous record out of it.
        target.InitRecord(to.data());
        target.BeginInsert(to.data());
        for (const auto& [i, j] : pairs) {
            // The try block surrounds a single field, so one bad value costs that field and the
            // rest of the record is still copied.
            try {
                copyField(source, from.data(), i, target, to.data(), j);
            } catch (const std::exception& e) {
                target.SetFieldData(to.data(), j, nullptr);
                log.push_back("Error copying table \"" + table + "\". Record #" +
                              std::to_string(recordNo) + ", field '" + source.FieldName(i) +
                              "' was copied with Null value due to error: " + e.what());
            }
        }
        const int result = target.Post(to.data(), true);
        if (result == erOk) {
            ++copied;
        } else {
            // The message is taken into a string of its own before Cancel is called on the target.
            const std::string message =
                result == erWriteError ? target.LastMessage() : EditResultMessage(result);
            target.Cancel(to.data(), true);
            log.push_back("Error copying table \"" + table + "\". Record #" +
                          std::to_string(recordNo) + " was not imported due to error: " + message);
        }
        // Both buffers are released on success and on failure alike. The vectors keep the memory,
        // which the next turn uses again.
        target.FreeRecordBuffer(to.data());
        source.FreeRecordBuffer(from.data());
    }
    return copied;
}

}  // namespace

TableCopyResult CopyTableBetweenFiles(const TableCopyRequest& request) {
    auto sourceSession = OpenDatabase(request.sourceFile, request.sourcePassword);
    TABSLocalCursor source(*sourceSession, request.table);
    source.OpenTable();

    const bool sameDatabase = sameFile(request.sourceFile, request.destinationFile);
    std::unique_ptr<TABSLocalSession> ownSession;
    // For one and the same file a second session is not opened: source and target share the first,
    // and the destination password goes unused.
    if (!sameDatabase)
        ownSession = OpenDatabase(request.destinationFile, request.destinationPassword);
    TABSLocalSession& destination = sameDatabase ? *sourceSession : *ownSession;
    const std::string destinationName = os::utf8ToAnsi(request.destinationFile);
    // This check must come before the overwrite branch, which would otherwise delete the very
    // table that is to be copied.
    if (sameDatabase && SameObjectName(request.newName, request.table))
        throw EABSException(cursor_errors::kCopyIntoItself,
                            "Cannot copy table '%s.%s' into it self",
                            {destinationName, request.table});

    TABSAdvFieldDefs fields;
    TABSAdvIndexDefs indexes;
    newTableDefinitions(source, request.copyIndexes, fields, indexes);

    TABSLocalCursor target(destination, request.newName);
    auto& list = destination.Database().TableList();
    // The table list is loaded afresh before it is asked whether the name is taken.
    list.Load(kSystemSession);
    if (list.Exists(request.newName)) {
        if (!request.overwrite)
            throw EABSException(cursor_errors::kCopyTargetExists, "Table '%s.%s' already exists",
                                {destinationName, request.newName});
        target.DeleteTable();
    }
    // Checking the definitions and creating the table share one handler, so either failure is
    // reported as a create error with the engine's text inside. Exceptions other than
    // EABSException pass through unchanged.
    try {
        NormalizeForCreate(request.newName, fields, indexes);
        TABSFieldDefs engineFields;
        TABSIndexDefs engineIndexes;
        TABSConstraintDefs constraints;
        AdvToEngineDefs(request.newName, false, fields, indexes, engineFields, engineIndexes,
                        constraints, nullptr);
        target.CreateTable(engineFields, engineIndexes, constraints);
    } catch (const EABSException& e) {
        throw EABSException(cursor_errors::kCopyCreateError, "Create table '%s.%s' error: '%s'",
                            {destinationName, request.newName, std::string(e.what())});
    }
    target.OpenTable();
    TableCopyResult result;
    result.records = copyRecords(source, target, result.log);
    return result;
}

}  // namespace kvarnis::tools
