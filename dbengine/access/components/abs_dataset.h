#pragma once
// TABSDataSet: a dataset of the framework over an engine cursor. It supplies
// the framework's record access (record buffers, navigation, counts, record
// numbers, bookmarks), editing with the engine's result codes, field values,
// the Filter/OnFilterRecord filters evaluated by the cursor, Locate, Lookup
// and the record search, and key buffers for the tables' key editing.
//
// Record buffer: the cursor's record buffer (abs_cursor.h: the memory record,
// 6-byte RecordID, bookmark flag) followed by nothing; the calculated and
// lookup fields of a buffer are kept beside its bytes as field values. A
// bookmark is 7 bytes: the RecordID and a zero byte.
//
// The dataset works in an engine session: the one handed to SetEngineSession
// (tools and tests), else the one of the database its DatabaseName names,
// found through the session components when it opens.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/access/cursor/local_cursor.h"
#include "dbengine/access/metadata/adv_defs.h"
#include "dbengine/access/sessions/component.h"
#include "dbengine/access/sessions/database_client.h"
#include "platform/dataset/dataset.h"

namespace kvarnis::engine {

class TABSBLOBStream;
class TABSDatabase;

// Native codes of the dataset components' own engine errors.
namespace dataset_errors {
constexpr std::int32_t kNoTableHandle = 20001;    // "Error creating table handle"
constexpr std::int32_t kNotEditingField = 10007;  // "Dataset not in edit or insert mode"
constexpr std::int32_t kNotInIndex = 20019;       // "Field %s is not in the current index"
constexpr std::int32_t kPostClosed = 10029;       // "Dataset is not opened"
constexpr std::int32_t kPostNotEditing = 10030;   // "Dataset is not in insert or edit mode"
constexpr std::int32_t kPostReadOnly = 10032;     // "Dataset is in read only mode"
constexpr std::int32_t kDeleteClosed = 10068;
constexpr std::int32_t kDeleteReadOnly = 10069;
constexpr std::int32_t kAddClosed = 10075;        // "Dataset is not opened"
constexpr std::int32_t kAddNotInserting = 10076;  // "Dataset is not in insert or edit mode"
constexpr std::int32_t kAddReadOnly = 10077;      // "Dataset is in read only mode"
constexpr std::int32_t kBlobReadOnly = 10106;
constexpr std::int32_t kLocateClosed = 10271;   // "Cannot perform LOCATE on a closed dataset"
constexpr std::int32_t kIndexVanished = 10325;  // "Cannot find index %s"
// "Nil pointer occured": an operation that needs the cursor found none.
constexpr std::int32_t kNoCursorForBlob = 10105;
}  // namespace dataset_errors

class TABSDataSet : public dataset::TDataSet, public TABSOwnedComponent, public TABSDatabaseClient {
  public:
    // `owner` is the form or data module holding the dataset (may be null).
    explicit TABSDataSet(std::string name = {}, TABSComponentOwner* owner = nullptr);
    ~TABSDataSet() override;

    // --- Database ----------------------------------------------------------
    // The database to use; changes only while closed.
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(std::string name);
    // The session to find the database in; empty: the default session.
    const std::string& SessionName() const { return sessionName_; }
    void SetSessionName(std::string name);
    // True exactly when DatabaseName is "MEMORY" (ignoring case).
    bool InMemory() const;
    void SetInMemory(bool value);
    // Refuses changes; on open it also becomes true for a read-only database.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // The engine version as the components show it.
    static std::string CurrentVersion();

    // Works in `session` instead of a database component (it must stay
    // connected while the dataset is open); null goes back to DatabaseName.
    void SetEngineSession(TABSLocalSession* session);
    // The engine session while open.
    TABSLocalSession* EngineSession() const { return session_; }
    // The cursor while open.
    TABSLocalCursor* Cursor() const { return cursor_.get(); }
    // The database component the open dataset works through (null with
    // SetEngineSession).
    TABSDatabase* Database() const { return database_; }

    // --- TABSDatabaseClient, TABSOwnedComponent --------------------------------------
    void CloseFromDatabase() override { Close(); }
    bool IsQuery() const override { return false; }
    void OwnerSessionRenamed(const std::string& sessionName) override;

    // --- Definitions ---------------------------------------------------------
    // The component-level definitions of the table (taken from the open
    // cursor when first asked for, used to create and restructure tables).
    TABSAdvFieldDefs& AdvFieldDefs();
    TABSAdvIndexDefs& AdvIndexDefs();
    // The definitions a restructure gives the table.
    TABSAdvFieldDefs& RestructureFieldDefs() { return restructureFieldDefs_; }
    TABSAdvIndexDefs& RestructureIndexDefs() { return restructureIndexDefs_; }

    // --- Framework operations ------------------------------------------------
    bool CanModify() const override;
    bool BookmarkValid(const dataset::TBookmark& bookmark) const override;
    int CompareBookmarks(const dataset::TBookmark& a, const dataset::TBookmark& b) const override;
    bool Locate(std::string_view keyFields, const std::vector<dataset::TFieldValue>& keyValues,
                dataset::TLocateOptions options) override;
    std::vector<dataset::TFieldValue> Lookup(std::string_view keyFields,
                                             const std::vector<dataset::TFieldValue>& keyValues,
                                             std::string_view resultFields) override;
    // A stream on BLOB field `field` of the current record (blob_stream.h).
    std::unique_ptr<TABSBLOBStream> CreateBlobStream(dataset::TField& field, TABSBlobOpenMode mode);

  protected:
    // The buffer behind a TRecordBuffer.
    struct Record {
        std::vector<std::uint8_t> bytes;         // the cursor's record buffer
        std::vector<dataset::TFieldValue> calc;  // by position in Fields()
        bool modified = false;                   // key buffers: a key value was set
        bool exclusive = false;                  // key buffers: exclusive range end
        int fieldCount = 0;                      // key buffers: key fields used (0: all)
    };
    static Record& RecordOf(dataset::TRecordBuffer buffer) {
        return *reinterpret_cast<Record*>(buffer);
    }

    // --- For the derived datasets --------------------------------------------
    // Makes the cursor on `session` and opens it (the dataset's table or query).
    virtual std::unique_ptr<TABSLocalCursor> CreateCursor(TABSLocalSession& session) = 0;
    // The cursor is open and FieldDefs filled: the derived dataset sets its order.
    virtual void CursorOpened() {}
    // Engine session of the open dataset's database, bound when it opened.
    TABSLocalSession& Session() const;
    // Re-reads the field, index and component-level definitions from the cursor.
    void LoadDefinitionsFromCursor();
    // The cursor field numbers of the active index's key fields; rebuilt when
    // the index changes. "Cannot find index %s" (10325) when the cursor's index
    // is gone from its definitions.
    void RebuildKeyFields();
    const std::vector<int>& KeyFieldNos() const { return keyFieldNos_; }
    // The active index's definition, or null in physical order.
    const TABSIndexDef* ActiveIndexDef() const;

    // Key buffers of the key editing (set-key state) and ranges.
    enum TKeyIndex { kiLookup, kiRangeStart, kiRangeEnd, kiCurRangeStart, kiCurRangeEnd, kiSave };
    Record& KeyBuffer(TKeyIndex index);
    // The key buffer the set-key state writes to.
    void SetKeyBufferInUse(TKeyIndex index) { keyInUse_ = index; }
    TKeyIndex KeyBufferInUse() const { return keyInUse_; }
    // The key values of a key buffer, over `count` key fields (all when 0).
    std::vector<TABSVariant> KeyValues(const Record& key, int count = 0) const;
    void ClearKeyBuffer(Record& key) const;
    // `value` as the engine value of cursor field `cursorFieldNo`.
    TABSVariant KeyValueFor(int cursorFieldNo, const dataset::TFieldValue& value) const;

    // Applies Filter and OnFilterRecord to the cursor, or removes them.
    void ApplyFilters();
    void ClearFilters();

    // --- Framework hooks -----------------------------------------------------
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override { return cursor_ != nullptr; }
    dataset::TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(dataset::TRecordBuffer& buffer) override;
    dataset::TGetResult GetRecord(dataset::TRecordBuffer buffer, dataset::TGetMode mode,
                                  bool doCheck) override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalSetToRecord(dataset::TRecordBuffer buffer) override;
    void InternalInitRecord(dataset::TRecordBuffer buffer) override;
    void ClearCalcFields(dataset::TRecordBuffer buffer) override;
    void GetBookmarkData(dataset::TRecordBuffer buffer, dataset::TBookmark& data) const override;
    void SetBookmarkData(dataset::TRecordBuffer buffer, const dataset::TBookmark& data) override;
    dataset::TBookmarkFlag GetBookmarkFlag(dataset::TRecordBuffer buffer) const override;
    void SetBookmarkFlag(dataset::TRecordBuffer buffer, dataset::TBookmarkFlag flag) override;
    void InternalGotoBookmark(const dataset::TBookmark& bookmark) override;
    bool GetFieldData(const dataset::TField& field, dataset::TFieldValue& value) const override;
    void SetFieldData(dataset::TField& field, const dataset::TFieldValue& value) override;
    void CheckFieldWritable(const dataset::TField& field) override;
    void InternalEdit() override;
    void InternalPost() override;
    // A whole new record from InsertRecord/AppendRecord: refused with its own
    // codes (10075 closed, 10076 not inserting, 10077 read-only), else stored
    // as InternalPost stores an insert.
    void InternalAddRecord(dataset::TRecordBuffer buffer, bool append) override;
    void InternalCancel() override;
    void InternalDelete() override;
    void InternalRefresh() override;
    int GetRecordCount() const override;
    int GetRecNo() const override;
    bool InternalSetRecNo(int recNo) override;
    void FilterChanged() override;
    bool FindRecord(bool restart, bool goForward) override;
    dataset::TRecordBuffer ActiveRecordBuffer() const override;

    // Finds the database and its engine session (Session()); Unbind lets go.
    // Bindings nest: a closed table's structure operations bind for their
    // duration, an open dataset stays bound until it closes.
    void BindDatabase();
    void UnbindDatabase();
    // Whether closing keeps FieldDefs, IndexDefs and the component-level definitions.
    virtual bool KeepsDefinitions() const { return false; }
    // Whether the database was connected before the first binding made it so.
    bool DatabaseWasConnected() const { return connectedBeforeBind_; }
    // Whether the database shows no dialogs (no wait window).
    bool SilentDatabase() const;

  private:
    friend class TABSBLOBStream;

    void FreeKeyBuffers();
    // A zeroed record buffer of the cursor's size.
    std::unique_ptr<Record> NewCursorRecord() const;
    // The cursor's Locate on the key values in their fields' engine types,
    // run in the filter state; with `found` the located record is read into
    // it. The dataset's buffers stay as they were; the cursor is marked moved.
    bool LocateInCursor(std::string_view keyFields,
                        const std::vector<dataset::TFieldValue>& keyValues, bool partialKey,
                        bool caseInsensitive, Record* found);
    // Closes the cursor's table, frees the cursor and lets go of the database.
    void ReleaseCursor();
    // The engine value a field stores in `record` (BLOBs read whole).
    dataset::TFieldValue ReadFieldValue(const dataset::TField& field, Record& record) const;
    void WriteFieldValue(const dataset::TField& field, Record& record,
                         const dataset::TFieldValue& value);
    // The filter callback of the cursor: OnFilterRecord on the record under test.
    bool FilterRecord(TABSLocalCursor& cursor);
    int CursorFieldNo(const dataset::TField& field) const { return field.FieldNo() - 1; }

    std::string databaseName_;
    std::string sessionName_;
    bool readOnly_ = false;
    TABSLocalSession* directSession_ = nullptr;
    TABSLocalSession* session_ = nullptr;
    TABSDatabase* database_ = nullptr;
    int bindCount_ = 0;
    bool connectedBeforeBind_ = true;
    std::unique_ptr<TABSLocalCursor> cursor_;
    std::vector<std::uint8_t> savedEdit_;  // the active buffer as it was when editing began
    std::vector<int> keyFieldNos_;
    std::vector<std::unique_ptr<Record>> keyBuffers_;
    TKeyIndex keyInUse_ = kiLookup;
    std::unique_ptr<Record> filterRecord_;  // the record OnFilterRecord looks at
    bool justLocated_ = false;  // the cursor's record is the one Locate has just read
    Record* readBuffer_ = nullptr;          // Lookup's found record in the calculation state

    TABSAdvFieldDefs advFieldDefs_, restructureFieldDefs_;
    TABSAdvIndexDefs advIndexDefs_, restructureIndexDefs_;
    bool advDefsFromCursor_ = false;  // the two lists above are still to be read from cursor_
    void readAdvDefsFromCursor();
};

}  // namespace kvarnis::engine
