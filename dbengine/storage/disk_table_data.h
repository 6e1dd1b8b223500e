#pragma once
// TABSDiskTableData: one table of a database file, shared by every cursor of
// the process that has it open.
//
// A table is its table list entry (name, id, first pages of its metadata,
// MostUpdated and locks files), its record pages found through
// RecordPageIndex, its BLOB pages found through the BLOB page index and one
// B-tree per index. The metadata file (table_metadata.h) is stored ZLIB
// compressed (algorithm 1, mode 1) and names every root page; the
// MostUpdated file holds the autoincrement values, the change counter and
// the record count.
//
// Every record change keeps RecordPageIndex, the BLOB pages and every index
// B-tree in step and rewrites MostUpdated; outside a transaction it ends with
// a commit of the session, and a change that fails is rolled back there, so
// that no half-made change is left pending.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/storage/btree_record_index.h"
#include "dbengine/storage/disk_blob_manager.h"
#include "dbengine/storage/disk_database_data.h"
#include "dbengine/storage/disk_record_manager.h"
#include "dbengine/storage/table_metadata.h"

namespace kvarnis::engine {

class TABSDiskTableData {
  public:
    TABSDiskTableData(TABSDiskDatabaseData& database, std::string name)
        : db_(database), name_(std::move(name)) {}
    TABSDiskTableData(const TABSDiskTableData&) = delete;
    TABSDiskTableData& operator=(const TABSDiskTableData&) = delete;
    ~TABSDiskTableData();

    // Lays a new table into the file: catalogue entry, metadata, MostUpdated,
    // an empty RecordPageIndex, the BLOB page index when a field is a BLOB,
    // and every index's B-tree. Root pages in `definition` are filled in.
    static void CreateTable(TABSDiskDatabaseData& database, const std::string& name,
                            TABSTableMetadata definition);

    // Attaches cursor `cursor`; the first one loads the table. Exclusive use
    // is refused while other cursors are attached. With `repair`, a
    // MostUpdated file that cannot be read or whose record count differs from
    // RecordPageIndex leads to a rebuilt index, rewritten files and a commit.
    // In a multi-user database the cursor's `session` takes table lock 6
    // (exclusive) or 0 (shared) for its connection slot until it closes.
    void OpenTable(int cursor, bool exclusive, bool repair = false,
                   std::int32_t session = kInvalidSession);
    // Detaches; the last cursor unloads the table.
    void CloseTable(int cursor);
    bool IsLoaded() const { return records_ != nullptr; }
    std::size_t CursorCount() const { return cursors_.size(); }

    // With `cursor` the only one attached: every record, BLOB and index
    // entry is removed; roots stay where they are.
    void EmptyTable(std::int32_t session, int cursor);
    // Removes the table with all its pages and its catalogue entry.
    void DeleteTable(int cursor);
    // Renames the catalogue entry; refused while any cursor has the table.
    void RenameTable(const std::string& newName);

    // Record changes for a memory record; false when the record manager
    // could not make the change (nothing of it stays pending then).
    bool InsertRecord(std::int32_t session, std::uint8_t* memoryRecord, TABSRecordID& id,
                      bool inTransaction = false);
    bool UpdateRecord(std::int32_t session, std::uint8_t* memoryRecord, const TABSRecordID& id,
                      bool inTransaction = false);
    bool DeleteRecord(std::int32_t session, const TABSRecordID& id, bool inTransaction = false);

    void WriteMetadata(std::int32_t session);
    void WriteMostUpdated(std::int32_t session);
    void ReadMostUpdated(std::int32_t session);

    const std::string& Name() const { return name_; }
    std::int32_t TableId() const { return tableId_; }
    const TABSTableMetadata& Metadata() const { return metadata_; }
    const TABSRecordLayout& Layout() const { return layout_; }
    TABSDiskRecordManager& Records() { return *requireLoaded(records_); }
    TABSDiskBlobManager* Blobs() { return blobs_.get(); }
    std::vector<std::unique_ptr<TABSBTreeRecordIndex>>& Indexes() { return indexes_; }
    // The database file the table lives in.
    TABSDiskDatabaseData& Database() { return db_; }
    // Replaces the definition of the loaded table by `definition` and commits
    // `session` (disk_table_definition.cpp). The record layout must stay the
    // same (field names may change). Each index keeps the tree whose root page
    // it names; an index with root kNoPage gets a new tree filled from every
    // record; trees no index names any more are dropped. Unchanged index
    // objects stay where they are; on failure nothing changes.
    void ChangeDefinition(std::int32_t session, TABSTableMetadata definition);
    const std::vector<std::int64_t>& LastAutoincValues() const { return lastAutoinc_; }
    // The current autoincrement value of field `field`; written with MostUpdated.
    void SetLastAutoincValue(std::size_t field, std::int64_t value) { lastAutoinc_.at(field) = value; }

  private:
    template <typename T>
    T* requireLoaded(const std::unique_ptr<T>& p) const;
    void load(bool repair);
    void repairRecordPageIndex();
    void unload();
    void finishChange(std::int32_t session, bool inTransaction);
    void abandonChange(std::int32_t session, bool inTransaction);
    // Deletes the BLOBs of every record (emptying and deleting the table).
    void deleteAllBlobs(std::int32_t session);

    TABSDiskDatabaseData& db_;
    std::string name_;
    std::int32_t tableId_ = 0;
    TableListEntry entry_;
    TABSTableMetadata metadata_;
    TABSRecordLayout layout_;
    std::unique_ptr<TABSDiskRecordManager> records_;
    std::unique_ptr<TABSDiskBlobManager> blobs_;
    std::vector<std::unique_ptr<TABSBTreeRecordIndex>> indexes_;
    std::vector<std::int64_t> lastAutoinc_;
    void releaseCursorLock(int cursor);

    std::vector<int> cursors_;
    struct CursorLock {
        std::int32_t slot;
        int type;
    };
    std::map<int, CursorLock> cursorLocks_;
    bool exclusive_ = false;
};

}  // namespace kvarnis::engine
