// Table operations a cursor runs on its table: create, delete, empty and
// rename. Each checks the catalogue and the open-table registry first, so
// that a table another dataset has open is refused before anything changes.

#include "dbengine/access/cursor/local_cursor.h"
#include "dbengine/access/cursor/open_table_registry.h"
#include "dbengine/access/metadata/table_operations.h"
#include "dbengine/core/abs_exception.h"
#include "platform/os/code_page.h"

namespace kvarnis::engine {
namespace {

// Loads the list before the lookup. RenameTable relies on that for its later test of the new name,
// which asks the list directly.
bool tableExists(TABSDiskDatabaseData& db, const std::string& name) {
    db.TableList().Load(kSystemSession);
    return db.TableList().Exists(name);
}

bool isAutoinc(DeclaredType t) { return isDeclaredAutoInc(t); }

}  // namespace

void TABSLocalCursor::CreateTable(const TABSFieldDefs& fields, const TABSIndexDefs& indexes,
                                  const TABSConstraintDefs& constraints) {
    if (inTransaction()) RefuseInTransaction("CreateTable", transaction_refusal::kCreateTable);
    // The cursor gives up its own opening before the registry is searched, so that it is not taken
    // for another dataset.
    CloseTable();
    auto& db = session_.Database();
    if (session_.Tables().Find(tableName_))
        throw EABSException(cursor_errors::kDeleteTableOpen,
                            "Cannot delete table '%s'. Table is open by another dataset",
                            {tableName_});
    CreateTableInDatabase(db, session_.SessionId(), tableName_, fields, indexes, constraints);
}

// Closes this cursor's table, makes sure nobody else has it open, then opens it through the
// registry just for the deletion. The cursor stays closed afterwards, also when the deletion is
// refused.
void TABSLocalCursor::DeleteTable() {
    if (inTransaction()) RefuseInTransaction("DeleteTable", transaction_refusal::kDeleteTable);
    auto& db = session_.Database();
    CloseTable();
    if (!tableExists(db, tableName_))
        throw EABSException(cursor_errors::kDeleteTableMissing, "Table '%s' not found",
                            {tableName_});
    OpenTableRegistry* registry = &session_.Tables();
    if (registry->Find(tableName_))
        throw EABSException(cursor_errors::kDeleteTableOpen,
                            "Cannot delete table '%s'. Table is open by another dataset",
                            {tableName_});
    TABSDiskTableData& table = registry->Open(tableName_, cursorId_, true, session_.SessionId());
    // The session's remembered auto-increment values die with the fields.
    for (const auto& field : table.Metadata().fields) session_.Sequences().Forget(field.objectId);
    // The destructor removes the registry entry whether DeleteTable returns or throws. It is
    // declared only once Open has succeeded, and table must not be used after it has run.
    struct ForgetEntry {
        OpenTableRegistry& registry;
        TABSDiskTableData& table;
        ~ForgetEntry() { registry.Forget(table); }
    } forget{*registry, table};
    table.DeleteTable(cursorId_);
}

// Works on an open or a closed cursor: a closed one is opened for the work and closed again on
// success and on failure, while an open one stays open.
void TABSLocalCursor::EmptyTable() {
    if (inTransaction()) RefuseInTransaction("EmptyTable", transaction_refusal::kEmptyTable);
    auto& db = session_.Database();
    if (!tableExists(db, tableName_))
        throw EABSException(cursor_errors::kEmptyTableMissing, "Table '%s' not found",
                            {tableName_});
    const bool wasOpen = IsOpen();
    if (!wasOpen) OpenTable();
    try {
        // The counters go back to their initial values; emptying writes them.
        const auto& fields = table_->Metadata().fields;
        // This loop has to come before the table is emptied, since that step stores the counters.
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (isAutoinc(fields[i].declaredType))
                table_->SetLastAutoincValue(i, fields[i].autoincInitial);
        table_->EmptyTable(session_.SessionId(), cursorId_);
        registry_->BumpGeneration(*table_);
    } catch (...) {
        if (!wasOpen) CloseTable();
        throw;
    }
    // What was worked out about visible records, and the old position, refer to records that are
    // gone, so both are reset while the table is still open.
    visibilityChanged();
    bof_ = true;
    eof_ = false;
    if (!wasOpen) CloseTable();
}

void TABSLocalCursor::RenameTable(const std::string& newName) {
    if (inTransaction()) RefuseInTransaction("RenameTable", transaction_refusal::kRenameTable);
    auto& db = session_.Database();
    if (!tableExists(db, tableName_))
        throw EABSException(cursor_errors::kRenameTableMissing, "Table '%s' not found",
                            {tableName_});
    if (newName == tableName_)
        throw EABSException(cursor_errors::kRenameIntoItself,
                            "Cannot rename table '%s' into itself", {tableName_});
    // A change of case only, such as "items" to "Items", is a valid rename. The test for an
    // existing target is skipped then, as the name found could be this table's own.
    const bool sameLetters = os::ansiUpperCase(newName) == os::ansiUpperCase(tableName_);
    if (!sameLetters && db.TableList().Exists(newName))
        throw EABSException(cursor_errors::kRenameTargetExists, "Table %s already exists",
                            {newName});
    // Remembered before closing, because both the refusal below and the successful rename reopen
    // the table only if it was open.
    const bool wasOpen = IsOpen();
    CloseTable();
    if (session_.Tables().Find(tableName_)) {
        // A refused rename leaves the cursor as it was, open under the old name.
        if (wasOpen) OpenTable();
        throw EABSException(cursor_errors::kRenameTableOpen,
                            "Cannot rename table '%s'. Table is open by another dataset",
                            {tableName_});
    }
    db.RenameTable(tableName_, newName);
    // Assigned only after the database has renamed the table, so an exception there keeps the old
    // name, and before OpenTable, which takes no name of its own.
    tableName_ = newName;
    if (wasOpen) OpenTable();
}

}  // namespace kvarnis::engine
