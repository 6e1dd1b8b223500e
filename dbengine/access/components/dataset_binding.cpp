// TABSDataSet: binding to the database it works in. The session named by
// SessionName (the default one when empty) opens the database named by
// DatabaseName for the dataset, making a temporary database object when no
// database component has that name; the dataset is in the database's list
// while bound, so that closing the database closes it.

#include "dbengine/access/components/abs_dataset.h"
#include "dbengine/access/sessions/database_component.h"
#include "dbengine/access/sessions/session_component.h"
#include "dbengine/access/sessions/session_list.h"

namespace kvarnis::engine {

void TABSDataSet::BindDatabase() {
    if (bindCount_ > 0) {
        ++bindCount_;
        return;
    }
    if (directSession_) {
        session_ = directSession_;
        bindCount_ = 1;
        return;
    }
    if (databaseName_.empty()) Error("DatabaseName property is blank");
    TABSSession& session = SessionForDataSet(sessionName_, databaseName_);
    const TABSDatabase* existing = session.FindDatabase(databaseName_, Owner());
    connectedBeforeBind_ = existing && existing->Connected();
    TABSDatabase& database = session.OpenDatabase(databaseName_, Owner());
    try {
        database.AddDataSet(*this);
        session_ = &database.EngineSession();
    } catch (...) {
        database.RemoveDataSet(*this);
        session.CloseDatabase(database);
        throw;
    }
    database_ = &database;
    bindCount_ = 1;
}

void TABSDataSet::UnbindDatabase() {
    if (bindCount_ == 0 || --bindCount_ > 0) return;
    session_ = nullptr;
    TABSDatabase* database = database_;
    database_ = nullptr;
    if (!database) return;
    // The session may free a temporary database object here.
    database->RemoveDataSet(*this);
    database->Session().CloseDatabase(*database);
}

bool TABSDataSet::SilentDatabase() const { return database_ && database_->SilentMode(); }

void TABSDataSet::OwnerSessionRenamed(const std::string& sessionName) {
    sessionName_ = sessionName;
}

}  // namespace kvarnis::engine
