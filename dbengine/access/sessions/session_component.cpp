/*
 * Keeps sessions and the database objects bound to them in step. A dataset's request goes through
 * OpenDatabase, which starts the session, finds or makes the database, opens it and counts a use;
 * CloseDatabase takes the use back and closes or frees at zero. `databases_` lists every bound
 * object without owning it, while `temporaries_` owns those made here. Work that can close or free
 * databases runs over a copy of the list. The session lock is recursive because these methods call
 * each other while holding it.
 */
#include "dbengine/access/sessions/session_component.h"

#include <algorithm>
#include <set>

#include "dbengine/access/sessions/database_component.h"
#include "dbengine/access/sessions/name_compare.h"
#include "dbengine/access/sessions/session_list.h"
#include "dbengine/access/sessions/session_messages.h"
#include "platform/dataset/database_error.h"

namespace kvarnis::engine {
namespace {

using SessionLockGuard = std::lock_guard<std::recursive_mutex>;

// Session numbers taken by sessions that name themselves automatically.
// Guarded by the session lock.
std::set<int>& takenAutoNumbers() {
    // Never freed, so a session destroyed late in program exit can still give its number back.
    static auto* numbers = new std::set<int>;
    return *numbers;
}

std::vector<TABSSession*> sessionsOf(const TABSComponentOwner& owner) {
    std::vector<TABSSession*> sessions;
    for (TABSOwnedComponent* component : owner.Components())
        if (auto* session = dynamic_cast<TABSSession*>(component)) sessions.push_back(session);
    return sessions;
}

}  // namespace

TABSSession::TABSSession(TABSComponentOwner* owner, std::string name)
    : TABSComponent(owner, std::move(name)) {
    // The check comes before the session is added to the list, so a refused one was never findable
    // there. The owner's components already include this session, hence the comparison with
    // `this`.
    SessionLockGuard guard(SessionLock());
    if (owner) {
        for (TABSSession* other : sessionsOf(*owner))
            if (other != this && other->autoSessionName_)
                Error(
                    dataset::FormatMessage(session_messages::kAutoSessionExists, {other->Name()}));
    }
    Sessions().add(*this);
}

// Unlike the other constructor, this one neither takes the lock nor adds the session to the list.
TABSSession::TABSSession(DefaultTag)
    : TABSComponent(nullptr, std::string(session_messages::kDefaultSessionName)),
      sessionName_(session_messages::kDefaultSessionName) {}

TABSSession::~TABSSession() {
    SessionLockGuard guard(SessionLock());
    try {
        Close();
    } catch (...) {
        // Destruction goes on; the databases are left closed as far as they got.
    }
    temporaries_.clear();
    // The database components outlive their session: they go back to the
    // default session and find theirs by name again when they open.
    if (this != &DefaultSession()) {
        // Walks a copy, because unbind erases from `databases_`. Temporary objects were destroyed
        // just before, so only components are handed over.
        for (TABSDatabase* database : std::vector<TABSDatabase*>(databases_)) {
            unbind(*database);
            DefaultSession().bind(*database);
        }
    }
    releaseAutoNumber();
    Sessions().remove(*this);
}

bool TABSSession::IsDefault() const { return this == &DefaultSession(); }

void TABSSession::SetActive(bool active) {
    if (active)
        Open();
    else
        Close();
}

void TABSSession::Open() {
    SessionLockGuard guard(SessionLock());
    if (active_) return;
    // Runs before the name check and while the session is still inactive, so a handler may supply
    // the missing name.
    if (OnStartup) OnStartup(*this);
    if (BlankName(sessionName_)) Error(session_messages::kSessionNameMissing);
    // The default session skips this step, which ends the recursion. `active_` is set last, so a
    // failure here leaves the session inactive.
    if (!IsDefault()) DefaultSession().Open();
    active_ = true;
}

void TABSSession::Close() {
    SessionLockGuard guard(SessionLock());
    // Last bound first; a database freed or closed on the way leaves the list.
    for (TABSDatabase* database :
         std::vector<TABSDatabase*>(databases_.rbegin(), databases_.rend())) {
        // The copy may hold pointers to freed objects. They are compared by address first and used
        // only when still in the live list.
        if (std::find(databases_.begin(), databases_.end(), database) == databases_.end()) continue;
        if (database->Temporary())
            freeTemporary(*database);
        else
            database->Close();
    }
    active_ = false;
}

void TABSSession::ensureActive() {
    if (!active_) Open();
}

void TABSSession::SetAutoSessionName(bool autoSessionName) {
    SessionLockGuard guard(SessionLock());
    if (autoSessionName == autoSessionName_) return;
    if (!autoSessionName) {
        releaseAutoNumber();
        autoSessionName_ = false;
        return;
    }
    if (active_) Error(session_messages::kSessionActive);
    // The count includes this session, so a lone one gives 1 and passes.
    if (Owner() && sessionsOf(*Owner()).size() > 1) Error(session_messages::kAutoSessionExclusive);

    // The lowest free number whose name no other session already has.
    auto& taken = takenAutoNumbers();
    // Example: with Name "S", number 0 taken and "S_2" held by another session, 0 is skipped, 1
    // fails on the name, and number 2 gives "S_3".
    int number = 0;
    std::string name;
    for (;; ++number) {
        if (taken.count(number)) continue;
        name = Name() + "_" + std::to_string(number + 1);
        TABSSession* holder = Sessions().Find(name);
        if (!holder || holder == this) break;
    }
    taken.insert(number);
    autoNumber_ = number;
    autoSessionName_ = true;
    rename(name);
    if (Owner()) {
        for (TABSOwnedComponent* component :
             std::vector<TABSOwnedComponent*>(Owner()->Components()))
            if (component != this) component->OwnerSessionRenamed(name);
    }
}

void TABSSession::releaseAutoNumber() {
    // -1 means no number is held, so the destructor can call this whether or not the session was
    // named automatically.
    if (autoNumber_ < 0) return;
    takenAutoNumbers().erase(autoNumber_);
    autoNumber_ = -1;
}

void TABSSession::SetSessionName(const std::string& name) {
    SessionLockGuard guard(SessionLock());
    if (name == sessionName_) return;
    if (autoSessionName_) Error(session_messages::kAutoSessionActive);
    if (active_) Error(session_messages::kSessionActive);
    // An empty name skips the uniqueness check, so several sessions may have one; Open refuses it
    // later. A change of case alone passes, since the holder found is this session.
    if (!name.empty()) {
        TABSSession* holder = Sessions().Find(name);
        if (holder && holder != this)
            Error(dataset::FormatMessage(session_messages::kDuplicateSessionName, {name}));
    }
    rename(name);
}

void TABSSession::rename(const std::string& name) {
    {
        // Readers of the list compare names under its lock.
        std::lock_guard listGuard(Sessions().mutex_);
        sessionName_ = name;
    }
    for (TABSDatabase* database : databases_) database->sessionName_ = name;
}

// Two passes: an object of the given owner with shared handles wins over an earlier bound one of
// the same name. The second pass ignores the owner and lets an unnamed object match only if it is
// temporary.
TABSDatabase* TABSSession::FindDatabase(const std::string& name, const TABSComponentOwner* owner) {
    SessionLockGuard guard(SessionLock());
    if (owner) {
        for (TABSDatabase* database : databases_)
            if (database->Owner() == owner && database->HandleShared() &&
                SameName(database->DatabaseName(), name))
                return database;
    }
    for (TABSDatabase* database : databases_)
        if ((!database->DatabaseName().empty() || database->Temporary()) &&
            SameName(database->DatabaseName(), name))
            return database;
    return nullptr;
}

TABSDatabase& TABSSession::OpenDatabase(const std::string& name, TABSComponentOwner* owner) {
    SessionLockGuard guard(SessionLock());
    ensureActive();
    TABSDatabase* database = FindDatabase(name, owner);
    std::unique_ptr<TABSDatabase> made;
    if (!database) {
        made.reset(new TABSDatabase(*this, TABSDatabase::TemporaryTag{}));
        made->databaseName_ = name;
        made->keepConnection_ = keepConnections_;
        made->silentMode_ = true;
        database = made.get();
    }
    database->Open();  // a database made here is freed with `made` on failure
    // Ownership moves to the session only once the open has succeeded, and the use is counted
    // after that, so a failed open leaves no count behind.
    if (made) temporaries_.push_back(std::move(made));
    ++database->useCount_;
    return *database;
}

void TABSSession::CloseDatabase(TABSDatabase& database) {
    SessionLockGuard guard(SessionLock());
    // With two datasets open the first call goes from 2 to 1 and returns below; the second reaches
    // 0 and may close the database.
    if (database.useCount_ > 0) --database.useCount_;
    // A database that is closing its datasets closes and is freed by whoever
    // closes it; the datasets only give their uses back.
    if (database.useCount_ > 0 || database.keepConnection_ || database.closing_) return;
    if (database.temporary_)
        freeTemporary(database);
    else
        database.Close();
}

std::vector<TABSDatabase*> TABSSession::Databases() const {
    SessionLockGuard guard(SessionLock());
    return databases_;
}

// Does not take the object out of an earlier session's list; the caller unbinds it there first.
void TABSSession::bind(TABSDatabase& database) {
    databases_.push_back(&database);
    database.session_ = this;
}

void TABSSession::unbind(TABSDatabase& database) {
    databases_.erase(std::remove(databases_.begin(), databases_.end(), &database),
                     databases_.end());
}

void TABSSession::checkDuplicate(const TABSDatabase& database) const {
    if (database.DatabaseName().empty()) return;
    for (const TABSDatabase* other : databases_) {
        if (other == &database || !SameName(other->DatabaseName(), database.DatabaseName()))
            continue;
        // A shared name is accepted only when both objects share handles; one that does not is
        // enough to raise the error.
        if (other->HandleShared() && database.HandleShared()) continue;
        database.Error(dataset::FormatMessage(session_messages::kDuplicateDatabaseName,
                                              {database.DatabaseName()}));
    }
}

void TABSSession::freeTemporary(TABSDatabase& database) {
    // Looked up after closing, which may free other temporaries on the way.
    database.Close();
    auto owned = std::find_if(temporaries_.begin(), temporaries_.end(),
                              [&](const auto& held) { return held.get() == &database; });
    // Nothing is left to do when the object is no longer held here. Only its address was compared,
    // so the search does not touch an object already freed.
    if (owned == temporaries_.end()) return;
    // Taken out of the list before it is destroyed, so that its destructor
    // sees a consistent session.
    std::unique_ptr<TABSDatabase> freed = std::move(*owned);
    temporaries_.erase(owned);
}

}  // namespace kvarnis::engine
