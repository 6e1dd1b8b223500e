#include "dbengine/access/sessions/session_list.h"

#include <algorithm>

#include "dbengine/access/sessions/database_component.h"
#include "dbengine/access/sessions/name_compare.h"
#include "dbengine/access/sessions/session_component.h"
#include "dbengine/access/sessions/session_messages.h"
#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {
namespace {

// The list without the guarantee that the default session is in it; the
// default session registers here while it is being made. Both live until
// the process ends.
TABSSessionList& bareList() {
    static auto* list = new TABSSessionList;
    return *list;
}

}  // namespace

TABSSession* TABSSessionList::Find(std::string_view name) const {
    if (name.empty()) return &DefaultSession();
    std::lock_guard guard(mutex_);
    for (TABSSession* session : sessions_)
        if (SameName(session->SessionName(), name)) return session;
    return nullptr;
}

TABSSession& TABSSessionList::Get(std::string_view name) const {
    if (TABSSession* session = Find(name)) return *session;
    throw EABSException(session_messages::kInvalidSessionNameCode,
                        session_messages::kInvalidSessionName, {std::string(name)});
}

std::vector<TABSSession*> TABSSessionList::List() const {
    std::lock_guard guard(mutex_);
    return sessions_;
}

std::size_t TABSSessionList::Count() const {
    std::lock_guard guard(mutex_);
    return sessions_.size();
}

void TABSSessionList::add(TABSSession& session) {
    std::lock_guard guard(mutex_);
    sessions_.push_back(&session);
}

void TABSSessionList::remove(TABSSession& session) {
    std::lock_guard guard(mutex_);
    sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), &session), sessions_.end());
}

TABSSessionList& Sessions() {
    DefaultSession();
    return bareList();
}

TABSSession& DefaultSession() {
    // Made once and never destroyed: components may outlive static
    // destruction order at exit.
    static auto* session = [] {
        auto* made = new TABSSession(TABSSession::DefaultTag{});
        bareList().add(*made);
        return made;
    }();
    return *session;
}

std::recursive_mutex& SessionLock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

TABSSession& SessionForDataSet(const std::string& sessionName, const std::string& databaseName) {
    std::lock_guard guard(SessionLock());
    if (!sessionName.empty() && !databaseName.empty()) {
        TABSSession* target = Sessions().Find(sessionName);
        TABSSession& fallback = DefaultSession();
        if (target && target != &fallback && !target->FindDatabase(databaseName)) {
            TABSDatabase* database = fallback.FindDatabase(databaseName);
            if (database && !database->Temporary()) database->moveToSession(*target);
        }
    }
    return Sessions().Get(sessionName);
}

}  // namespace kvarnis::engine
