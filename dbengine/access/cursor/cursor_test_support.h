#pragma once
// A database file in a temporary folder with a connected session, tables made
// from component-level definitions, and cursors that insert, edit and read
// records the way a dataset does.

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/access/cursor/abs_session.h"
#include "dbengine/access/cursor/local_cursor.h"
#include "dbengine/access/metadata/adv_defs.h"
#include "dbengine/storage/storage_test_support.h"

namespace kvarnis::engine {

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

using FieldValues = std::vector<std::pair<std::string, TABSVariant>>;

// Locks that are refused give up at once.
class FastCursorLocks {
  public:
    FastCursorLocks() : saved_(cursorLockPolicy()) { cursorLockPolicy() = {2, 0, 2, 0, 2, 0}; }
    ~FastCursorLocks() { cursorLockPolicy() = saved_; }

  private:
    TABSCursorLockPolicy saved_;
};

// Creates `name` in `session` from component-level definitions, normalised
// and converted as a table component converts them; answers a cursor on the
// new table (not open).
inline std::unique_ptr<TABSLocalCursor> CreateTableFromAdvDefs(TABSLocalSession& session,
                                                               const std::string& name,
                                                               TABSAdvFieldDefs advFields,
                                                               TABSAdvIndexDefs advIndexes = {}) {
    NormalizeForCreate(name, advFields, advIndexes);
    TABSFieldDefs fields;
    TABSIndexDefs indexes;
    TABSConstraintDefs constraints;
    AdvToEngineDefs(name, false, advFields, advIndexes, fields, indexes, constraints, nullptr);
    auto cursor = std::make_unique<TABSLocalCursor>(session, name);
    cursor->CreateTable(fields, indexes, constraints);
    return cursor;
}

class CursorDatabase {
  public:
    explicit CursorDatabase(bool multiUser = false) {
        session = MakeSession(multiUser);
        session->CreateDatabase();
        session->Connect();
    }
    std::unique_ptr<TABSLocalSession> MakeSession(bool multiUser = false) const {
        auto s = std::make_unique<TABSLocalSession>();
        s->databaseName = "Work";
        s->fileName = dir.File("Work");
        s->multiUser = multiUser;
        return s;
    }

    // Creates `name` from component-level definitions and answers a cursor
    // open on it.
    std::unique_ptr<TABSLocalCursor> Create(const std::string& name,
                                            const TABSAdvFieldDefs& advFields,
                                            const TABSAdvIndexDefs& advIndexes = {},
                                            TABSLocalSession* on = nullptr) {
        auto cursor = CreateTableFromAdvDefs(on ? *on : *session, name, advFields, advIndexes);
        cursor->OpenTable();
        return cursor;
    }
    std::unique_ptr<TABSLocalCursor> Open(const std::string& name, TABSLocalSession* on = nullptr) {
        auto cursor = std::make_unique<TABSLocalCursor>(on ? *on : *session, name);
        cursor->OpenTable();
        return cursor;
    }

    TempFolder dir;
    FastCursorLocks fastLocks;
    std::unique_ptr<TABSLocalSession> session;
};

// A record buffer of a cursor.
inline std::vector<std::uint8_t> Buffer(const TABSLocalCursor& c) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(c.RecordBufferSize()));
}

inline void SetValues(TABSLocalCursor& c, std::vector<std::uint8_t>& buffer,
                      const FieldValues& values) {
    for (const auto& [name, value] : values)
        c.SetFieldValue(buffer.data(), c.FieldIndex(name), value);
}

// Inserts a record; answers the post's result.
inline int Insert(TABSLocalCursor& c, const FieldValues& values) {
    auto buffer = Buffer(c);
    c.BeginInsert(buffer.data());
    SetValues(c, buffer, values);
    return c.Post(buffer.data(), true);
}

inline std::string Str(TABSLocalCursor& c, const std::vector<std::uint8_t>& buffer,
                       const std::string& field) {
    const TABSVariant v = c.GetFieldValue(buffer.data(), c.FieldIndex(field));
    return v.IsNull() ? "<null>" : v.AsString();
}

// One field of every record the cursor shows, walking forward from the start.
inline std::vector<std::string> Walk(TABSLocalCursor& c, const std::string& field) {
    std::vector<std::string> out;
    auto buffer = Buffer(c);
    c.First();
    while (c.GetRecord(TABSGetMode::Next, buffer.data()) == cgrOk)
        out.push_back(Str(c, buffer, field));
    return out;
}

// The same walking backward from the end.
inline std::vector<std::string> WalkBack(TABSLocalCursor& c, const std::string& field) {
    std::vector<std::string> out;
    auto buffer = Buffer(c);
    c.Last();
    while (c.GetRecord(TABSGetMode::Prior, buffer.data()) == cgrOk)
        out.push_back(Str(c, buffer, field));
    return out;
}

// Positions the cursor on the first record whose `field` shows `value`.
inline std::vector<std::uint8_t> Seek(TABSLocalCursor& c, const std::string& field,
                                      const std::string& value) {
    auto buffer = Buffer(c);
    c.First();
    while (c.GetRecord(TABSGetMode::Next, buffer.data()) == cgrOk)
        if (Str(c, buffer, field) == value) return buffer;
    ADD_FAILURE() << "no record with " << field << " = " << value;
    return buffer;
}

}  // namespace kvarnis::engine
