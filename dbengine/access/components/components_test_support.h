#pragma once
// A database file in a temporary folder with a connected engine session, its
// tables made from component-level definitions, and table components bound
// to the session.

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/cursor/abs_session.h"
#include "dbengine/access/cursor/cursor_test_support.h"
#include "dbengine/access/cursor/local_cursor.h"
#include "dbengine/access/metadata/adv_defs.h"
#include "dbengine/core/abs_exception.h"
#include "dbengine/storage/storage_test_support.h"

namespace kvarnis::engine {

using dataset::TFieldValue;

class ComponentDatabase {
  public:
    ComponentDatabase() {
        session = std::make_unique<TABSLocalSession>();
        session->databaseName = "Work";
        session->fileName = dir.File("Work");
        session->CreateDatabase();
        session->Connect();
    }

    // Creates table `name` from component-level definitions.
    void Create(const std::string& name, const TABSAdvFieldDefs& advFields,
                const TABSAdvIndexDefs& advIndexes = {}) {
        CreateIn(*session, name, advFields, advIndexes);
    }
    // The same in `on`; without definitions, a Devices table (CreateDevices).
    static void CreateIn(TABSLocalSession& on, const std::string& name,
                         const TABSAdvFieldDefs& advFields = {},
                         const TABSAdvIndexDefs& advIndexes = {}) {
        if (advFields.Count() == 0) {
            TABSAdvFieldDefs fields;
            fields.Add("Code", DeclaredType::String, 10);
            fields.Add("Name", DeclaredType::String, 30);
            fields.Add("Made", DeclaredType::Integer);
            TABSAdvIndexDefs indexes;
            indexes.Add("ByName", "Name", {dataset::ixUnique});
            indexes.Add("ByCodeMade", "Code;Made");
            CreateIn(on, name, fields, indexes);
            return;
        }
        CreateTableFromAdvDefs(on, name, advFields, advIndexes);
    }

    // A table component on `name` in the session (closed).
    std::unique_ptr<TABSTable> Table(const std::string& name,
                                     const std::string& component = "ABSTable1") {
        auto table = std::make_unique<TABSTable>(component);
        table->SetEngineSession(session.get());
        table->SetDatabaseName("Work");
        table->SetTableName(name);
        return table;
    }

    TempFolder dir;
    std::unique_ptr<TABSLocalSession> session;
};

// Devices(Code string 10, Name string 30, Made integer) with a unique index on
// Name and a two-field index on Code;Made.
inline void CreateDevices(ComponentDatabase& db, const std::string& name = "Devices") {
    ComponentDatabase::CreateIn(*db.session, name);
}

// Appends records (Code, Name, Made) through the component.
inline void AddDevices(dataset::TDataSet& t,
                       const std::vector<std::tuple<std::string, std::string, int>>& rows) {
    for (const auto& [code, name, year] : rows) {
        t.Append();
        t.FieldByName("Code").SetAsString(code);
        t.FieldByName("Name").SetAsString(name);
        t.FieldByName("Made").SetAsInteger(year);
        t.Post();
    }
}

// One field of every record the dataset shows, from the first.
inline std::vector<std::string> Column(dataset::TDataSet& t, const std::string& field) {
    std::vector<std::string> out;
    t.First();
    while (!t.Eof()) {
        out.push_back(t.FieldByName(field).AsString());
        t.Next();
    }
    return out;
}

}  // namespace kvarnis::engine
