#pragma once
// The process-wide list of sessions and the session lock.
//
// Every TABSSession of the process is in the list from construction to
// destruction. The engine makes the default session, named "Default", when
// the list is first used; an empty session name means it. The list has its
// own lock, so it may be read from any thread. Every session operation holds
// the process-wide session lock (recursive) for its duration.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::engine {

class TABSSession;

class TABSSessionList {
  public:
    // The session named `name` (ignoring case); the default session for an
    // empty name; null when none has that name.
    TABSSession* Find(std::string_view name) const;
    // As Find; a name that names no session raises EABSException 20002
    // "Invalid session name '<name>'".
    TABSSession& Get(std::string_view name) const;
    // A copy of the list, in the order the sessions were made.
    std::vector<TABSSession*> List() const;
    std::size_t Count() const;

  private:
    friend class TABSSession;
    friend TABSSession& DefaultSession();
    void add(TABSSession& session);
    void remove(TABSSession& session);

    mutable std::mutex mutex_;
    std::vector<TABSSession*> sessions_;
};

// The list, with the default session in it.
TABSSessionList& Sessions();
TABSSession& DefaultSession();

// Held by every session operation.
std::recursive_mutex& SessionLock();

// Finds the session for a dataset that names `sessionName` and
// `databaseName`. When both are set and the named session has no database
// object of that name, a database object of that name in the default session
// is moved to the named session first (its name is checked for duplicates
// there). Raises EABSException 20002 when `sessionName` names no session.
TABSSession& SessionForDataSet(const std::string& sessionName, const std::string& databaseName);

}  // namespace kvarnis::engine
