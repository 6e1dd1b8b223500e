#pragma once
// Helpers of the session and database tests: a dataset stand-in that opens
// through a session and records when the database closes it, the engine
// dialogs replaced for one test, and database files made on disk.

#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dbengine/access/cursor/cursor_test_support.h"
#include "dbengine/access/rebuild/engine_dialogs.h"
#include "dbengine/access/sessions/database_client.h"
#include "dbengine/access/sessions/database_component.h"
#include "dbengine/access/sessions/session_component.h"
#include "dbengine/access/sessions/session_list.h"
#include "dbengine/storage/storage_test_support.h"
#include "platform/dataset/database_error.h"

namespace kvarnis::engine {

// The message of the database error `fn` raises; empty when it raises none
// (another exception type fails the test).
template <class Fn>
std::string DatabaseErrorOf(Fn&& fn) {
    try {
        fn();
    } catch (const dataset::EDatabaseError& e) {
        return e.what();
    }
    return {};
}

// Opens a database through a session the way a dataset does and closes it
// the same way, also when the database asks.
class FakeDataSet : public TABSDatabaseClient {
  public:
    FakeDataSet(std::string name, bool query, std::vector<std::string>* closed = nullptr)
        : name_(std::move(name)), query_(query), closed_(closed) {}
    ~FakeDataSet() override { Close(); }

    void Open(TABSSession& session, const std::string& databaseName,
              TABSComponentOwner* owner = nullptr) {
        database_ = &session.OpenDatabase(databaseName, owner);
        session_ = &session;
        database_->AddDataSet(*this);
    }
    void Close() {
        if (!database_) return;
        TABSDatabase* database = database_;
        database_ = nullptr;
        database->RemoveDataSet(*this);
        session_->CloseDatabase(*database);
    }
    bool Active() const { return database_ != nullptr; }
    TABSDatabase* Database() const { return database_; }

    void CloseFromDatabase() override {
        if (closed_) closed_->push_back(name_);
        Close();
    }
    bool IsQuery() const override { return query_; }

  private:
    std::string name_;
    bool query_;
    std::vector<std::string>* closed_;
    TABSDatabase* database_ = nullptr;
    TABSSession* session_ = nullptr;
};

// Replaces the engine dialogs for the lifetime of the object.
class DialogsGuard {
  public:
    DialogsGuard() : saved_(EngineDialogs()) { EngineDialogs() = {}; }
    ~DialogsGuard() { EngineDialogs() = saved_; }
    TABSEngineDialogs& operator*() { return EngineDialogs(); }
    TABSEngineDialogs* operator->() { return &EngineDialogs(); }

  private:
    TABSEngineDialogs saved_;
};

// Creates a database file through a database component, with a password
// when one is given.
inline void MakeDatabaseFile(const std::string& fileName, const std::string& password = {},
                             std::uint8_t algorithm = 0) {
    TABSDatabase maker(nullptr, "Maker");
    maker.SetDatabaseName("MakerOf_" + fileName);
    maker.SetDatabaseFileName(fileName);
    maker.SetPassword(password);
    maker.SetEncryptionAlgorithm(algorithm);
    maker.CreateDatabase();
}

// Marks a closed database file as not closed correctly (state byte of the
// main header), optionally with another format version.
inline void MarkNotClosedCorrectly(const std::string& fileName, double version = 5.17) {
    auto bytes = ReadAll(fileName);
    bytes[42] = 1;
    std::memcpy(bytes.data() + 18, &version, sizeof version);
    WriteAll(fileName, bytes);
}

// Adds table `name` with an integer field N holding 1..count.
inline void AddTable(TABSLocalSession& session, const std::string& name, int count) {
    TABSAdvFieldDefs f;
    f.Add("N", DeclaredType::Integer);
    const auto cursor = CreateTableFromAdvDefs(session, name, f);
    cursor->OpenTable();
    for (int i = 1; i <= count; ++i) ASSERT_EQ(Insert(*cursor, {{"N", Int(i)}}), erOk);
}

// The values of N in table `name`.
inline std::vector<std::string> TableValues(TABSLocalSession& session, const std::string& name) {
    TABSLocalCursor cursor(session, name);
    cursor.OpenTable();
    return Walk(cursor, "N");
}

}  // namespace kvarnis::engine
