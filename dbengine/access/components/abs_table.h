#pragma once
// TABSTable: a dataset over one table of a database. Adds the table's name
// and order (IndexName, or IndexFieldNames resolved to the index whose fields
// begin with them), the structure operations of the component level (create,
// delete, empty, rename, fields and indexes, copy, restructure), key searches
// and ranges through the set-key state, and master-detail links.
//
// Order resolution by field names: first an index whose field list equals
// the text ignoring case, then one whose list begins with the text and ";".
// When none qualifies the table raises "<name>: Нет индекса для полей '<text>'"
// and keeps its order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/access/components/abs_dataset.h"
#include "dbengine/access/cursor/table_copy.h"
#include "platform/dataset/master_data_link.h"

namespace kvarnis::engine {

// Sender, percent done (0..100), and whether to go on (setting it false stops).
using TABSProgressEvent =
    std::function<void(dataset::TDataSet& sender, int percentDone, bool& continue_)>;
using TABSDataSetNotifyEvent = std::function<void(dataset::TDataSet& dataSet)>;

struct TABSExportToSqlOptions {
    bool Structure = true;
    bool AddDropTable = true;
    bool BlobSettings = false;
    bool Data = false;
    bool FieldNamesInInserts = false;
};

class TABSTable : public TABSDataSet {
  public:
    explicit TABSTable(std::string name = {}, TABSComponentOwner* owner = nullptr);
    ~TABSTable() override;

    // --- Properties ------------------------------------------------------------
    const std::string& TableName() const { return tableName_; }
    // Only while closed.
    void SetTableName(std::string name);
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool value);
    // A temporary table lives in the "TEMP" database; only while closed.
    bool Temporary() const { return temporary_; }
    void SetTemporary(bool value);
    // Keep FieldDefs and IndexDefs (the definitions to create the table from)
    // when the table closes.
    bool StoreDefs = false;
    // The index ordering the table; empty when ordered by IndexFieldNames.
    std::string IndexName() const { return byFieldNames_ ? std::string() : indexName_; }
    void SetIndexName(std::string name);
    // Whether the table exists in its database (false on any error); the
    // database is left connected or not as it was.
    bool Exists();
    TABSExportToSqlOptions ExportToSqlOptions;

    // --- Master-detail -----------------------------------------------------------
    // The detail shows the records whose leading fields of its active index
    // equal the master's MasterFields (names separated by ";").
    dataset::TDataSource* MasterSource() const { return masterLink_.DataSource(); }
    // "Circular datalinks are not allowed" when `source` leads back to the table.
    void SetMasterSource(dataset::TDataSource* source);
    const std::string& MasterFields() const { return masterLink_.FieldNames(); }
    void SetMasterFields(std::string names);
    dataset::TDataSource* DataSource() const override { return MasterSource(); }

    // --- Events around long operations --------------------------------------------
    TABSDataSetNotifyEvent BeforeCopy, AfterCopy, BeforeImport, AfterImport;
    TABSDataSetNotifyEvent BeforeExport, AfterExport, BeforeRestructure, AfterRestructure;
    TABSDataSetNotifyEvent BeforeBatchMove, AfterBatchMove;
    TABSProgressEvent OnCopyProgress, OnImportProgress, OnExportProgress;
    TABSProgressEvent OnRestructureProgress, OnBatchMoveProgress;

    // --- Structure (table_structure.cpp) -------------------------------------------
    // Creates the table from FieldDefs/IndexDefs or the component-level
    // definitions (replacing a table of that name); the table must be closed.
    void CreateTable();
    void DeleteTable();
    void EmptyTable();
    void RenameTable(const std::string& newName);
    void RenameField(const std::string& oldName, const std::string& newName);
    void AddIndex(const std::string& name, const std::string& fields,
                  dataset::TIndexOptions options = {}, const std::string& descFields = {},
                  const std::string& caseInsFields = {});
    void DeleteIndex(const std::string& name);
    // The application's copy: the table under its own name into the database
    // file `destinationFile` (empty: its own database, which the copy refuses
    // as a copy into itself), with indexes, without overwriting, raising errors.
    bool CopyTable(const std::string& destinationFile,
                   const TABSPassword& destinationPassword = {});
    // The full copy; `log` collects record failures (and with
    // options.collectErrors the refusals too).
    bool CopyTable(TABSCopyTableOptions options, std::string& log);
    // Gives the table RestructureFieldDefs/RestructureIndexDefs, keeping the
    // records of fields that stay; the log tells what could not be copied.
    bool RestructureTable(std::string& log);

    // --- Keys and ranges (table_keys.cpp) --------------------------------------------
    // Key editing: SetKey clears the search key, EditKey keeps it; field writes
    // then go to the key (only fields of the active index). Post ends it.
    void SetKey();
    void EditKey();
    // Moves to the record whose key equals the search key (false: stays).
    bool GotoKey();
    // Moves to the first record whose key is not below the search key.
    void GotoNearest();
    bool FindKey(const std::vector<dataset::TFieldValue>& values);
    void FindNearest(const std::vector<dataset::TFieldValue>& values);
    void SetRangeStart();
    void SetRangeEnd();
    void EditRangeStart();
    void EditRangeEnd();
    // Shows only the records between the range keys (on the active index).
    void ApplyRange();
    void CancelRange();
    void SetRange(const std::vector<dataset::TFieldValue>& startValues,
                  const std::vector<dataset::TFieldValue>& endValues);
    // Of the key being edited: an exclusive range end, and how many key
    // fields take part (0: all that were set).
    bool KeyExclusive() const;
    void SetKeyExclusive(bool value);
    int KeyFieldCount() const;
    void SetKeyFieldCount(int count);

  protected:
    std::unique_ptr<TABSLocalCursor> CreateCursor(TABSLocalSession& session) override;
    void CursorOpened() override;
    bool KeepsDefinitions() const override { return StoreDefs; }
    void IndexFieldNamesChanged(const std::string& names) override;
    void EndKeyEditing(bool commit) override;

  private:
    // The index the current IndexName/IndexFieldNames stand for.
    std::string ResolveIndexName(const std::string& fieldNames) const;
    void SwitchToIndex(const std::string& indexName);
    void CheckTableName() const;
    // Runs `operation` on a cursor of its own on the table (the dataset is
    // closed meanwhile and opened again after).
    void WithOwnCursor(bool exclusive, const std::function<void(TABSLocalCursor&)>& operation);
    // The same on the table held exclusively and opened by that cursor; inside
    // a transaction refused as `operationName` with code `refusal`.
    void ChangeOpenTable(const std::string& operationName, std::int32_t refusal,
                         const std::function<void(TABSLocalCursor&)>& operation);
    // The progress callback of a long operation: the event when assigned, else
    // the wait window with `message` unless the database is silent.
    struct ProgressReport;
    std::unique_ptr<ProgressReport> StartProgress(const TABSProgressEvent& event,
                                                  std::string_view message);
    void PrepareKeyEditing(TKeyIndex index, bool clear);
    // The key values, modified mark, exclusive end and field count of a key
    // buffer (its calculated values stay).
    static void CopyKey(const Record& from, Record& to);
    // Key buffer `index` cleared, given the leading key fields from `values`
    // (as many as both have, the count it uses), marked set and posted.
    void PostKey(TKeyIndex index, const std::vector<dataset::TFieldValue>& values);
    bool KeySearchInUse(TKeyIndex index, bool nearest);
    // The range of the master's current values on the active index.
    void ApplyMasterRange();
    void MasterChanged();
    void MasterDisabled();

    std::string tableName_;
    std::string indexName_;
    bool byFieldNames_ = false;
    bool exclusive_ = false;
    bool temporary_ = false;
    bool rangeApplied_ = false;
    bool suppressOrderChange_ = false;  // clearing the framework's text, not the order
    dataset::TMasterDataLink masterLink_{this};
};

}  // namespace kvarnis::engine
