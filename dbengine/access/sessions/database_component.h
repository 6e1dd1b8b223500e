#pragma once
// TABSDatabase: the database component. It names a database (DatabaseName,
// by which datasets find it through its session) and its file, and holds the
// engine session object while connected. Datasets that open through it are
// in its dataset list; closing it closes them, query datasets first.
//
// Lifecycle: disconnected or connected. Changing DatabaseFileName to another
// text disconnects first; DatabaseName and SessionName change only while
// disconnected. The use count counts the datasets that opened the database
// through the session; with KeepConnection false the database disconnects
// when it drops to 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/access/rebuild/database_rebuild.h"
#include "dbengine/access/sessions/component.h"

namespace kvarnis::engine {

class TABSLocalSession;
class TABSSession;
class TABSDatabaseClient;

class TABSDatabase : public TABSComponent {
  public:
    // Sender, then the out flag. PercentDone runs from 0 to 100; setting
    // Continue false stops the operation.
    using NotifyEvent = std::function<void(TABSDatabase& sender)>;
    using ProgressEvent = std::function<void(TABSDatabase& sender, int percentDone, bool& resume)>;
    // Continue true: the handler has set Password and the open is tried again.
    using PasswordEvent = std::function<void(TABSDatabase& sender, bool& resume)>;
    using NeedRepairEvent = std::function<void(TABSDatabase& sender, bool& doRepair)>;

    // Binds to the default session and takes its name.
    explicit TABSDatabase(TABSComponentOwner* owner = nullptr, std::string name = {});
    // Binds to `session` and takes its name.
    TABSDatabase(TABSSession& session, TABSComponentOwner* owner = nullptr, std::string name = {});
    // Closes the database and leaves its session.
    ~TABSDatabase() override;

    // --- connection ---
    bool Connected() const { return engineSession_ != nullptr; }
    void SetConnected(bool connected);
    void Open();
    // Closes the query datasets, then the others, then releases the engine
    // session object; the use count becomes 0.
    void Close();

    // The engine version: "5.17 ".
    static std::string CurrentVersion();

    // --- properties ---
    const std::string& DatabaseFileName() const { return databaseFileName_; }
    // Another text disconnects first (closing every dataset that uses the
    // database); the same text changes nothing.
    void SetDatabaseFileName(const std::string& fileName);
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& name);
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool exclusive) { exclusive_ = exclusive; }
    const std::string& Password() const { return password_; }
    void SetPassword(const std::string& password) { password_ = password; }
    // After opening: the read-only state that the file open reported.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool HandleShared() const { return handleShared_; }
    void SetHandleShared(bool shared) { handleShared_ = shared; }
    bool KeepConnection() const { return keepConnection_; }
    // false while no dataset uses the database disconnects at once.
    void SetKeepConnection(bool keep);
    std::int32_t MaxConnections() const { return maxConnections_; }
    void SetMaxConnections(std::int32_t count) { maxConnections_ = count; }
    bool MultiUser() const { return multiUser_; }
    void SetMultiUser(bool multiUser) { multiUser_ = multiUser; }
    const std::string& SessionName() const { return sessionName_; }
    void SetSessionName(const std::string& name);
    bool SilentMode() const { return silentMode_; }
    void SetSilentMode(bool silent) { silentMode_ = silent; }
    bool DisableTempFiles() const { return disableTempFiles_; }
    void SetDisableTempFiles(bool disable) { disableTempFiles_ = disable; }

    // Settings of a new file; read back from the file once connected.
    std::uint16_t PageSize() const { return pageSize_; }
    void SetPageSize(std::uint16_t size) { pageSize_ = size; }
    std::uint16_t PagesPerExtent() const { return pagesPerExtent_; }
    void SetPagesPerExtent(std::uint16_t pages) { pagesPerExtent_ = pages; }
    std::uint8_t EncryptionAlgorithm() const { return encryptionAlgorithm_; }
    void SetEncryptionAlgorithm(std::uint8_t algorithm) { encryptionAlgorithm_ = algorithm; }

    // --- state ---
    // The engine session object. REQUIRES: Connected(), else "Cannot perform
    // this operation on a closed database".
    TABSLocalSession& EngineSession() const;
    // The session component the database is bound to.
    TABSSession& Session() const { return *session_; }
    // Made by a session for a dataset that named no database component.
    bool Temporary() const { return temporary_; }
    bool InTransaction() const { return inTransaction_; }
    // The datasets that opened the database through the session and have not closed.
    int UseCount() const { return useCount_; }

    // The datasets that use the database.
    void AddDataSet(TABSDatabaseClient& dataSet);
    void RemoveDataSet(TABSDatabaseClient& dataSet);
    const std::vector<TABSDatabaseClient*>& DataSets() const { return dataSets_; }

    // --- files and tables ---
    // Creates the file named by DatabaseFileName with the new-file settings,
    // replacing an existing one. REQUIRES: disconnected.
    void CreateDatabase();
    // Deletes the file named by DatabaseFileName; a failure is ignored.
    // REQUIRES: disconnected.
    void DeleteDatabase();
    // Connects when needed and leaves the connection as it was.
    std::vector<std::string> GetTableNames();
    bool TableExists(const std::string& tableName);

    // --- transactions (REQUIRE: connected) ---
    void StartTransaction();
    void Commit(bool flush = false);
    void Rollback();

    // --- rebuilds (REQUIRE: disconnected) ---
    // Each copies every table into a new file that then replaces the old one,
    // reporting progress through its events, or else (unless SilentMode) in
    // the wait window. The answer is whether the file was replaced; a failed
    // rebuild keeps the old file. The log (RebuildLog) names what went wrong
    // or was lost and is shown in a warning box unless SilentMode.
    bool RepairDatabase();
    // Same page settings, password and MaxConnections, without the gaps.
    bool CompactDatabase();
    // On success the component opens the file with the new password from now on.
    bool ChangePassword(const std::string& newPassword, std::uint8_t algorithm);
    bool ChangeDatabaseSettings(std::uint16_t pageSize, std::uint16_t pagesPerExtent,
                                const std::string& newPassword, std::uint8_t algorithm);
    // The log of the last rebuild.
    const std::string& RebuildLog() const { return rebuildLog_; }

    // The owner's session named itself automatically: the database follows it.
    void OwnerSessionRenamed(const std::string& sessionName) override;

    // --- events ---
    PasswordEvent OnPassword;
    NeedRepairEvent OnNeedRepair;
    NotifyEvent BeforeRepair;
    ProgressEvent OnRepairProgress;
    NotifyEvent AfterRepair;
    NotifyEvent BeforeCompact;
    ProgressEvent OnCompactProgress;
    NotifyEvent AfterCompact;
    NotifyEvent BeforeChangePassword;
    ProgressEvent OnChangePasswordProgress;
    NotifyEvent AfterChangePassword;
    NotifyEvent BeforeChangeDatabaseSettings;
    ProgressEvent OnChangeDatabaseSettingsProgress;
    NotifyEvent AfterChangeDatabaseSettings;

  private:
    friend class TABSSession;
    friend TABSSession& SessionForDataSet(const std::string&, const std::string&);
    struct TemporaryTag {};
    TABSDatabase(TABSSession& session, TemporaryTag);

    void openUnderLock();
    // Gives `session` this component's file, name, password and page settings.
    void describeFile(TABSLocalSession& session) const;
    void connectEngineSession();
    bool askPassword();
    void readBack();
    void requireConnected() const;
    void requireDisconnected() const;
    // The session named by SessionName, bound and started.
    TABSSession& bindToNamedSession();
    // Leaves its session for `target`, taking its name; the name is checked
    // for duplicates there first.
    void moveToSession(TABSSession& target);
    // Asks OnNeedRepair or the user, or tells of the old format, and repairs.
    void repairAfterOpen();
    // The request for a rebuild of the file with the component's settings.
    TABSRebuildRequest settingsRequest() const;
    // As settingsRequest, with the file's own settings when it opens.
    TABSRebuildRequest rebuildRequest() const;
    // Repairs the file as `request` asks, with the repair events.
    bool repairWith(TABSRebuildRequest request);
    // Runs a rebuild with one operation's events or the wait window, keeps
    // its log and shows it unless SilentMode.
    bool runRebuild(const TABSRebuildRequest& request, const NotifyEvent& before,
                    const ProgressEvent& onProgress, const NotifyEvent& after);

    TABSSession* session_ = nullptr;
    std::shared_ptr<TABSLocalSession> engineSession_;
    std::vector<TABSDatabaseClient*> dataSets_;
    int useCount_ = 0;
    bool temporary_ = false;
    bool inTransaction_ = false;
    bool closing_ = false;
    std::string rebuildLog_;

    std::string databaseFileName_;
    std::string databaseName_;
    std::string sessionName_;
    std::string password_;
    bool exclusive_ = false;
    bool readOnly_ = false;
    bool handleShared_ = false;
    bool keepConnection_ = true;
    std::int32_t maxConnections_ = 500;
    bool multiUser_ = false;
    bool silentMode_ = false;
    bool disableTempFiles_ = false;
    std::uint16_t pageSize_ = 4096;
    std::uint16_t pagesPerExtent_ = 8;
    std::uint8_t encryptionAlgorithm_ = 0;
};

}  // namespace kvarnis::engine
