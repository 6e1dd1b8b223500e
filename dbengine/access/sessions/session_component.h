#pragma once
// TABSSession: the session component. Databases and datasets find it by its
// SessionName; it keeps the database objects bound to it, opens a database
// for a dataset by name (making a temporary database object when no
// component has that name) and closes it again when the last dataset lets go.
//
// Every operation holds the process-wide session lock; opening a database
// starts the session first when it is not active.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/access/sessions/component.h"

namespace kvarnis::engine {

class TABSDatabase;

class TABSSession : public TABSComponent {
  public:
    // Raises "Cannot add a session to the form or data-module while session
    // '<name>' has AutoSessionName enabled" when a session of `owner` names
    // itself automatically.
    explicit TABSSession(TABSComponentOwner* owner = nullptr, std::string name = {});
    // Frees the temporary database objects, closes the others and unbinds them.
    ~TABSSession() override;

    bool Active() const { return active_; }
    // true starts the session (Open), false stops it (Close).
    void SetActive(bool active);
    // Runs OnStartup; a blank SessionName fails with "Session name missing";
    // a session other than the default starts the default session first.
    void Open();
    // Frees every temporary database object and closes the others, last bound first.
    void Close();

    bool AutoSessionName() const { return autoSessionName_; }
    // Only on an inactive session that is the only session of its owner: the
    // session takes the lowest free session number of the process and names
    // itself "<Name>_<number + 1>" (a number whose name another session
    // already has is passed over); every component of the owner follows the
    // new name. Clearing it frees the number and keeps the name.
    void SetAutoSessionName(bool autoSessionName);

    // Copied into each temporary database object the session makes.
    bool KeepConnections() const { return keepConnections_; }
    void SetKeepConnections(bool keep) { keepConnections_ = keep; }

    const std::string& SessionName() const { return sessionName_; }
    // Only while inactive and not named automatically; unique in the process
    // (ignoring case). Databases bound to the session follow the new name.
    void SetSessionName(const std::string& name);

    // Run each time the session starts.
    std::function<void(TABSSession&)> OnStartup;

    bool IsDefault() const;

    // A database object of `owner` with HandleShared named `name` (ignoring
    // case), else any database object of the session of that name (non-empty
    // or temporary), else null.
    TABSDatabase* FindDatabase(const std::string& name, const TABSComponentOwner* owner = nullptr);
    // Finds the database or makes a temporary one (KeepConnection from
    // KeepConnections, SilentMode true), opens it and counts one more use.
    // A failure frees a database object made here.
    TABSDatabase& OpenDatabase(const std::string& name, TABSComponentOwner* owner);
    // Counts one use less; at zero, unless KeepConnection, a temporary
    // database object is freed and any other is closed. The caller has left
    // the database's dataset list and does not touch the database afterwards.
    void CloseDatabase(TABSDatabase& database);

    // The database objects bound to the session, in the order they were bound.
    std::vector<TABSDatabase*> Databases() const;

  private:
    friend class TABSDatabase;
    struct DefaultTag {};
    TABSSession(DefaultTag);
    friend TABSSession& DefaultSession();

    void ensureActive();
    void bind(TABSDatabase& database);
    void unbind(TABSDatabase& database);
    // Raises "Duplicate database name" for `database` when another database
    // object of this session has its name and not both share handles.
    void checkDuplicate(const TABSDatabase& database) const;
    void freeTemporary(TABSDatabase& database);
    void releaseAutoNumber();
    // Takes `name` and gives it to the bound databases.
    void rename(const std::string& name);

    bool active_ = false;
    bool autoSessionName_ = false;
    int autoNumber_ = -1;
    bool keepConnections_ = true;
    std::string sessionName_;
    std::vector<TABSDatabase*> databases_;
    std::vector<std::unique_ptr<TABSDatabase>> temporaries_;
};

}  // namespace kvarnis::engine
