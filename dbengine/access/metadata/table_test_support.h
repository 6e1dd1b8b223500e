/*
 * Keeps one table of a throwaway database open and lets a test handle its records by field name.
 * Opening the table also loads its stored definitions into the lists held beside it; the record
 * methods take the layout from the open table and field positions from those lists. Writes build a
 * memory record, check it against the constraints and hand it to storage, while reads fetch a
 * record by ID and pick fields out of it. Create or Open has to run before any record method,
 * because the constructor makes only the database.
 */
#pragma once
// A table in a temporary database for the metadata tests, with records
// written the way a cursor writes them: defaults, auto-increment values,
// constraint checks, then the storage's record change.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/access/metadata/adv_defs.h"
#include "dbengine/access/metadata/constraint_checker.h"
#include "dbengine/access/metadata/field_manager.h"
#include "dbengine/access/metadata/record_values.h"
#include "dbengine/access/metadata/stored_definitions.h"
#include "dbengine/access/metadata/table_operations.h"
#include "dbengine/storage/storage_test_support.h"

namespace kvarnis::engine {

constexpr std::int32_t kTestSession = 1;
constexpr int kTestCursor = 1;

inline TABSVariant Int(std::int64_t v) {
    TABSVariant value(StorageType::Largeint);
    value.SetLargeint(v);
    return value;
}
inline TABSVariant Text(const std::string& s) {
    TABSVariant value(StorageType::AnsiString);
    value.SetString(s);
    return value;
}
inline TABSVariant Null() { return TABSVariant(); }

using FieldValues = std::vector<std::pair<std::string, TABSVariant>>;

class TestTable {
  public:
    explicit TestTable(std::string name = "Devices") : name_(std::move(name)) {
        db_ = std::make_unique<TABSDiskDatabaseData>(dir_.File("Work"));
        db_->CreateDatabase();
    }
    ~TestTable() { Close(); }

    void Create(const TABSAdvFieldDefs& advFields, const TABSAdvIndexDefs& advIndexes) {
        Close();
        // The caller's lists are const, so normalising works on copies and a test can use its own
        // lists again.
        TABSAdvFieldDefs f = advFields;
        TABSAdvIndexDefs ix = advIndexes;
        NormalizeForCreate(name_, f, ix);
        TABSFieldDefs fields;
        TABSIndexDefs indexes;
        TABSConstraintDefs constraints;
        AdvToEngineDefs(name_, false, f, ix, fields, indexes, constraints, nullptr);
        CreateTableInDatabase(*db_, kTestSession, name_, fields, indexes, constraints);
        // Opening reads the definitions back from the table, so later calls work with what was
        // stored, not with what was passed in.
        Open();
    }
    void Open() {
        table_ = std::make_unique<TABSDiskTableData>(*db_, name_);
        table_->OpenTable(kTestCursor, false, false, kTestSession);
        Reload();
    }
    // The definitions as the table holds them now.
    void Reload() {
        FromStoredMetadata(table_->Metadata(), name_, fields_, indexes_, constraints_);
    }
    // A second call finds table_ null and does nothing, so the destructor, Create and Reopen can
    // call it in any state.
    void Close() {
        if (table_) table_->CloseTable(kTestCursor);
        table_.reset();
    }
    // With `multiUser` the test session takes a connection slot of its own.
    void Reopen(bool multiUser = false) {
        // The table goes first, while the database object it was opened on still exists.
        Close();
        db_->Close();
        db_ = std::make_unique<TABSDiskDatabaseData>(dir_.File("Work"));
        bool readOnly = false;
        db_->Open({}, multiUser, false, readOnly);
        if (multiUser) db_->AttachSession(kTestSession, true);
        Open();
    }

    std::vector<std::uint8_t> NewRecord(const FieldValues& values, bool defaults = true) {
        // The vector starts zero-filled and has the size of the in-memory record, not that of the
        // stored one.
        std::vector<std::uint8_t> record(
            static_cast<std::size_t>(table_->Layout().MemoryRecordSize()));
        InitNewRecord(fields_, table_->Layout(), record.data(), defaults);
        // Explicit values are written after the defaults and so replace them.
        Set(record, values);
        return record;
    }
    void Set(std::vector<std::uint8_t>& record, const FieldValues& values) {
        for (const auto& [name, value] : values)
            WriteFieldValue(table_->Layout(), fields_.IndexOfName(name), value, record.data());
    }
    TABSRecordID Insert(const FieldValues& values) {
        auto record = NewRecord(values);
        // Auto-increment values come before the constraint check, which therefore sees the record
        // as it will be stored. sequences_ is kept from one insert to the next, also across
        // Reopen.
        AssignAutoincValues(*table_, fields_, record.data(), sequences_);
        // A new record has no ID yet, so null is passed where Update passes the ID of the record
        // being changed.
        CheckConstraints(*table_, kTestSession, fields_, constraints_, record.data(), nullptr);
        TABSRecordID id;
        EXPECT_TRUE(table_->InsertRecord(kTestSession, record.data(), id));
        return id;
    }
    void Update(const TABSRecordID& id, const FieldValues& values) {
        // Starting from the stored record keeps the fields that `values` does not name.
        auto record = Read(id);
        Set(record, values);
        CheckConstraints(*table_, kTestSession, fields_, constraints_, record.data(), &id);
        EXPECT_TRUE(table_->UpdateRecord(kTestSession, record.data(), id));
    }
    std::vector<std::uint8_t> Read(const TABSRecordID& id) {
        std::vector<std::uint8_t> record(
            static_cast<std::size_t>(table_->Layout().MemoryRecordSize()));
        TABSRecordRequest request;
        request.id = id;
        request.buffer = record.data();
        EXPECT_EQ(table_->Records().GetRecord(kTestSession, request), grFound);
        return record;
    }
    TABSVariant Value(const std::vector<std::uint8_t>& record, const std::string& field) {
        return ReadFieldValue(table_->Layout(), fields_.IndexOfName(field), record.data());
    }
    // One field of every record, in the order of the index `indexName`.
    std::vector<std::string> ByIndex(const std::string& indexName, const std::string& field) {
        std::vector<std::string> out;
        for (auto& index : table_->Indexes()) {
            // A name that matches no index leaves the result empty instead of failing.
            if (index->Definition().name != indexName) continue;
            TABSKeyPath path;
            for (bool ok = index->First(kTestSession, path); ok;
                 ok = index->Next(kTestSession, path))
                out.push_back(Value(Read(index->RecordIdAt(kTestSession, path)), field).AsString());
        }
        return out;
    }

    TABSDiskDatabaseData& Database() { return *db_; }
    TABSDiskTableData& Table() { return *table_; }
    TABSFieldDefs& Fields() { return fields_; }
    TABSConstraintDefs& Constraints() { return constraints_; }
    TABSSessionSequences& Sequences() { return sequences_; }

  private:
    // Declared first and so destroyed last, after the database and table objects that use a file
    // in it.
    TempFolder dir_;
    std::string name_;
    std::unique_ptr<TABSDiskDatabaseData> db_;
    std::unique_ptr<TABSDiskTableData> table_;
    TABSFieldDefs fields_;
    TABSIndexDefs indexes_;
    TABSConstraintDefs constraints_;
    TABSSessionSequences sequences_;
};

}  // namespace kvarnis::engine
