// TABSTable: the structure operations of the component level. Each runs on
// a cursor of its own in the table's database, with the table closed while
// the structure changes and opened again afterwards when it was open.

#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/cursor/table_copy.h"
#include "dbengine/access/metadata/table_operations.h"
#include "dbengine/access/rebuild/engine_dialogs.h"
#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {

// --- Progress of long operations ------------------------------------------------------

struct TABSTable::ProgressReport {
    TABSCopyProgress callback;
    std::unique_ptr<TABSWaitWindow> window;
    // Runs on every way out of the operation, exceptions included, so a failure cannot leave the
    // wait window up.
    ~ProgressReport() {
        if (window) window->Finish();
    }
};

std::unique_ptr<TABSTable::ProgressReport> TABSTable::StartProgress(const TABSProgressEvent& event,
                                                                    std::string_view message) {
    auto report = std::make_unique<ProgressReport>();
    if (event) {
        // The event is held by reference and must outlive the report. Since go starts as true, a
        // handler that leaves it alone lets the work continue.
        report->callback = [this, &event](int percent) {
            bool go = true;
            event(*this, percent, go);
            return go;
        };
    } else if (!SilentDatabase() && !temporary_ && EngineDialogs().makeWaitWindow) {
        // The factory may return null. The callback then stays empty, as it does for silent
        // databases and temporary tables without an event.
        report->window = EngineDialogs().makeWaitWindow();
        if (report->window) {
            report->window->Start(message);
            // A plain pointer to a window the report owns, so the callback must not be called once
            // the report is gone.
            TABSWaitWindow* window = report->window.get();
            report->callback = [window](int percent) { return window->Progress(percent); };
        }
    }
    return report;
}

// --- Working on the table ----------------------------------------------------------------

void TABSTable::WithOwnCursor(bool exclusive,
                              const std::function<void(TABSLocalCursor&)>& operation) {
    CheckTableName();
    // Read before the close, because both ways out reopen only a table that was open.
    const bool wasActive = Active();
    if (wasActive) Close();
    BindDatabase();
    try {
        // Declared inside the try block so that the cursor is destroyed before UnbindDatabase,
        // whether the operation succeeds or throws.
        TABSLocalCursor cursor(Session(), tableName_);
        cursor.exclusive = exclusive;
        cursor.inMemory = InMemory();
        cursor.temporary = temporary_;
        operation(cursor);
        if (cursor.IsOpen()) cursor.CloseTable();
        // After RenameTable this makes the reopening below use the new name. A failed operation
        // never gets here, so its reopening uses the old one.
        tableName_ = cursor.TableName();
    } catch (...) {
        UnbindDatabase();
        if (wasActive) {
            // An error while reopening is swallowed so that the caller receives the operation's
            // own error from the throw below.
            try {
                Open();
            } catch (...) {
            }
        }
        throw;
    }
    UnbindDatabase();
    if (wasActive) Open();
}

void TABSTable::CreateTable() {
    CheckInactive();
    CheckTableName();
    // Persistent fields the definitions lack take part too.
    for (int i = 0; i < Fields().Count(); ++i) {
        const dataset::TField& f = Fields()[i];
        // Fields of other kinds are skipped, and a definition that already has the name wins over
        // the field.
        if (f.FieldKind() == dataset::fkData && !FieldDefs().Find(f.FieldName()))
            FieldDefs().Add(f.FieldName(), f.DataType(), f.Size(), f.Required());
    }
    // Both are references into the table, so what is filled in and normalised below stays in its
    // definitions.
    TABSAdvFieldDefs& fields = AdvFieldDefs();
    TABSAdvIndexDefs& indexes = AdvIndexDefs();
    // Taken before the lists are filled, because afterwards the counts no longer show which side
    // was the source.
    const bool fromFieldDefs = fields.Count() == 0;
    const bool fromIndexDefs = indexes.Count() == 0;
    if (fromFieldDefs) FieldDefsToAdv(FieldDefs(), fields);
    if (fromIndexDefs) IndexDefsToAdv(IndexDefs(), indexes);
    NormalizeForCreate(tableName_, fields, indexes);
    // Plain definitions are rebuilt only when the advanced ones were given. Where they were the
    // source themselves, they stay as they are.
    if (!fromFieldDefs) {
        FieldDefs().Clear();
        AdvToFieldDefs(fields, FieldDefs());
    }
    if (!fromIndexDefs) {
        IndexDefs().Clear();
        AdvToIndexDefs(indexes, IndexDefs());
    }
    TABSFieldDefs engineFields;
    TABSIndexDefs engineIndexes;
    TABSConstraintDefs constraints;
    // The conversion to the engine's form comes before WithOwnCursor, so a definition it rejects
    // stops the call before a cursor exists.
    AdvToEngineDefs(tableName_, temporary_, fields, indexes, engineFields, engineIndexes,
                    constraints, nullptr);
    WithOwnCursor(false, [&](TABSLocalCursor& cursor) {
        cursor.CreateTable(engineFields, engineIndexes, constraints);
    });
}

void TABSTable::DeleteTable() {
    // With the table closed already, WithOwnCursor sees it as inactive and does not try to reopen
    // what was just deleted.
    if (Active()) Close();
    WithOwnCursor(false, [](TABSLocalCursor& cursor) { cursor.DeleteTable(); });
}

void TABSTable::EmptyTable() {
    // An open table is emptied through its own cursor and is not closed; First then brings the
    // dataset in line with the empty table.
    if (Active()) {
        CheckBrowseMode();
        Cursor()->EmptyTable();
        First();
        return;
    }
    WithOwnCursor(false, [](TABSLocalCursor& cursor) { cursor.EmptyTable(); });
}

void TABSTable::RenameTable(const std::string& newName) {
    WithOwnCursor(false, [&](TABSLocalCursor& cursor) { cursor.RenameTable(newName); });
}

void TABSTable::ChangeOpenTable(const std::string& operationName, std::int32_t refusal,
                                const std::function<void(TABSLocalCursor&)>& operation) {
    // The component's own cursor is closed by the time the operation runs, so it does not stand in
    // the way of the exclusive open.
    WithOwnCursor(true, [&](TABSLocalCursor& cursor) {
        // Tested before OpenTable, so a refusal comes before the table is touched.
        if (cursor.Session().InTransaction()) RefuseInTransaction(operationName, refusal);
        cursor.OpenTable();
        operation(cursor);
    });
}

void TABSTable::RenameField(const std::string& oldName, const std::string& newName) {
    ChangeOpenTable("RenameField", transaction_refusal::kRenameField, [&](TABSLocalCursor& cursor) {
        RenameFieldInTable(cursor.Table(), cursor.Session().SessionId(), oldName, newName);
    });
}

void TABSTable::AddIndex(const std::string& name, const std::string& fields,
                         dataset::TIndexOptions options, const std::string& descFields,
                         const std::string& caseInsFields) {
    ChangeOpenTable("AddIndex", transaction_refusal::kAddIndex, [&](TABSLocalCursor& cursor) {
        TABSAdvIndexDef adv;
        adv.name = name;
        adv.fields = fields;
        adv.descFields = descFields;
        adv.caseInsFields = caseInsFields;
        adv.options = options;
        // Needs the field definitions of the opened table, so the index is converted inside the
        // operation and not ahead of it.
        TABSIndexDef index = AdvToEngineIndex(adv, cursor.FieldDefs(), 20046, 20047, 20047);
        NormalizeIndexColumnSizes(index, cursor.FieldDefs());
        TABSConstraintDefs constraints = cursor.ConstraintDefs();
        AddIndexToTable(cursor.Table(), cursor.Session().SessionId(), std::move(index),
                        constraints);
    });
}

void TABSTable::DeleteIndex(const std::string& name) {
    ChangeOpenTable("DeleteIndex", transaction_refusal::kDeleteIndex, [&](TABSLocalCursor& cursor) {
        TABSConstraintDefs constraints = cursor.ConstraintDefs();
        DeleteIndexFromTable(cursor.Table(), cursor.Session().SessionId(), name, constraints);
    });
}

// --- Copy and restructure ---------------------------------------------------------------

bool TABSTable::CopyTable(const std::string& destinationFile,
                          const TABSPassword& destinationPassword) {
    TABSCopyTableOptions options;
    options.destinationFile = destinationFile;
    options.destinationPassword = destinationPassword;
    std::string log;
    // The log text is dropped in this form; callers who want it use the other overload.
    return CopyTable(std::move(options), log);
}

bool TABSTable::CopyTable(TABSCopyTableOptions options, std::string& log) {
    CheckTableName();
    if (BeforeCopy) BeforeCopy(*this);
    bool copied = false;
    {
        // The block ends the report, and with it the wait window, before AfterCopy runs.
        auto report = StartProgress(OnCopyProgress, dialog_texts::kWaitCopyTable);
        // A progress callback already in the options stays in use when the table offers neither an
        // event nor a window.
        if (report->callback) options.progress = report->callback;
        // The source is read by a cursor of its own; an open table stays where it is.
        BindDatabase();
        try {
            // The qualifier is needed because the member of the same name hides the free function.
            copied = engine::CopyTable(Session(), tableName_, options, log);
        } catch (...) {
            UnbindDatabase();
            throw;
        }
        UnbindDatabase();
    }
    // Fires for a false result as well, but not after an exception.
    if (AfterCopy) AfterCopy(*this);
    return copied;
}

bool TABSTable::RestructureTable(std::string& log) {
    CheckTableName();
    // Copies, so normalising does not alter the restructure definitions held by the table.
    TABSAdvFieldDefs fields = RestructureFieldDefs();
    TABSAdvIndexDefs indexes = RestructureIndexDefs();
    NormalizeForCreate(tableName_, fields, indexes);
    TABSFieldDefs engineFields;
    TABSIndexDefs engineIndexes;
    TABSConstraintDefs constraints;
    // Done before BeforeRestructure and before the table is closed, so an error in the definitions
    // leaves an open table open.
    AdvToEngineDefs(tableName_, temporary_, fields, indexes, engineFields, engineIndexes,
                    constraints, nullptr);
    if (BeforeRestructure) BeforeRestructure(*this);
    bool done = false;
    {
        auto report = StartProgress(OnRestructureProgress, dialog_texts::kWaitRestructureTable);
        // Used here for closing, binding and reopening; the operation takes only the session from
        // the cursor and does not open it.
        WithOwnCursor(false, [&](TABSLocalCursor& cursor) {
            done = engine::RestructureTable(cursor.Session(), tableName_, engineFields,
                                            engineIndexes, constraints, log, report->callback);
        });
    }
    // By now a table that was open has been opened again, so the handler meets it in its earlier
    // state.
    if (AfterRestructure) AfterRestructure(*this);
    return done;
}

}  // namespace kvarnis::engine
