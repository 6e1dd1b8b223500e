#include "bench/uchet_engine_table.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <tuple>

#include "platform/os/code_page.h"

namespace kvarnis::bench {

using namespace kvarnis::engine;

namespace {
constexpr std::int32_t kSession = 1;
constexpr int kCursor = 1;

std::pair<StorageType, DeclaredType> engineType(const UchetColumn& column) {
    switch (column.type) {
        case schema::FieldType::SmallInt:
            return {StorageType::Smallint, DeclaredType::Smallint};
        case schema::FieldType::Integer:
            return {StorageType::Integer, DeclaredType::Integer};
        case schema::FieldType::LargeInt:
            return {StorageType::Largeint, DeclaredType::Largeint};
        case schema::FieldType::AutoInc:
            return {StorageType::Integer, DeclaredType::AutoInc};
        case schema::FieldType::String:
            return {StorageType::AnsiString, DeclaredType::String};
        case schema::FieldType::Date:
            return {StorageType::Date, DeclaredType::Date};
        case schema::FieldType::DateTime:
            return {StorageType::DateTime, DeclaredType::DateTime};
    }
    throw std::logic_error("unknown field type");
}

TABSStoredIndex oneColumnIndex(const std::string& name, int column, bool unique) {
    TABSStoredIndex index;
    index.name = name;
    index.unique = unique;
    index.primary = unique;
    index.columns = {
        {os::utf8ToAnsi(UchetColumns()[static_cast<std::size_t>(column)].name), false, false, 0}};
    return index;
}

TABSTableMetadata uchetDefinition() {
    TABSTableMetadata m;
    for (const UchetColumn& column : UchetColumns()) {
        TABSStoredField f;
        f.name = os::utf8ToAnsi(column.name);
        std::tie(f.storageType, f.declaredType) = engineType(column);
        f.size = column.type == schema::FieldType::String ? column.width : 0;
        f.defaultValue = TABSVariant(f.storageType);
        m.fields.push_back(f);
    }
    m.indexes = {oneColumnIndex(kUchetKeyIndex, UchetKeyColumn(), true),
                 oneColumnIndex(kUchetPipeIndex, UchetPipeColumn(), false),
                 oneColumnIndex(kUchetKindIndex, UchetKindColumn(), false)};
    return m;
}

// Memory record <-> row. Dates are int32 day numbers in the record.
void storeRow(const TABSRecordLayout& layout, const UchetRow& row, std::uint8_t* record) {
    std::memset(record, 0, static_cast<std::size_t>(layout.MemoryRecordSize()));
    for (int c = 0; c < layout.FieldCount(); ++c) {
        const auto& slot = layout.Field(c);
        std::uint8_t* p = record + slot.memoryOffset;
        const std::int64_t n = row.numbers[static_cast<std::size_t>(c)];
        switch (slot.type) {
            case StorageType::AnsiString: {
                const std::string& text = row.texts[static_cast<std::size_t>(c)];
                std::memcpy(p, text.data(),
                            std::min<std::size_t>(text.size(),
                                                  static_cast<std::size_t>(slot.memorySize - 1)));
                break;
            }
            case StorageType::Smallint:
                putI16(p, static_cast<std::int16_t>(n));
                break;
            case StorageType::Largeint:
                std::memcpy(p, &n, 8);
                break;
            default:
                putI32(p, static_cast<std::int32_t>(n));
                break;
        }
    }
}

}  // namespace

std::int64_t UchetRecordChecksum(const TABSRecordLayout& layout, const std::uint8_t* record) {
    std::int64_t sum = 0;
    for (int c = 0; c < layout.FieldCount(); ++c) {
        const auto& slot = layout.Field(c);
        const std::uint8_t* p = record + slot.memoryOffset;
        switch (slot.type) {
            case StorageType::AnsiString:
                sum += static_cast<std::int64_t>(::strnlen(
                    reinterpret_cast<const char*>(p), static_cast<std::size_t>(slot.memorySize)));
                break;
            case StorageType::Smallint:
                sum += getI16(p);
                break;
            case StorageType::Largeint: {
                std::int64_t n;
                std::memcpy(&n, p, 8);
                sum += n;
                break;
            }
            default:
                sum += getI32(p);
                break;
        }
    }
    return sum;
}

UchetEngineTable::UchetEngineTable(const UchetRun& run) : run_(run), db_(run.file) {
    db_.CreateDatabase();
    // Without --sync both sides write without flushing (SQLite with its
    // journal off and synchronous OFF); with it, the engine's full durability.
    db_.PageManager().SetDurability(run.sync ? Durability::Full : Durability::Off);
    db_.AttachSession(kSession, false);
    TABSDiskTableData::CreateTable(db_, kUchetTableName, uchetDefinition());
    table_ = std::make_unique<TABSDiskTableData>(db_, kUchetTableName);
    table_->OpenTable(kCursor, false, false, kSession);
    if (run.cachePages > 0) {
        // The same page cache as the SQLite side gets (the engine's own
        // default unless the run names another size).
        db_.PageManager().SetCacheCapacity(static_cast<std::size_t>(run.cachePages));
    }
    record_.resize(static_cast<std::size_t>(table_->Layout().MemoryRecordSize()));
    key_.resize(record_.size());
}

UchetEngineTable::~UchetEngineTable() {
    table_->CloseTable(kCursor);
    table_.reset();
    db_.DetachSession(kSession);
    db_.Close();
}

// After each change: the transaction's commit every `batch` changes.
void UchetEngineTable::changed() {
    ++pending_;
    if (run_.batch == 1) {
        if (run_.sync) db_.PageManager().Flush();
        pending_ = 0;
    } else if (pending_ == run_.batch) {
        Commit();
    }
}

void UchetEngineTable::Commit() {
    if (run_.batch > 1 && pending_ > 0) db_.Commit(kSession, run_.sync);
    pending_ = 0;
}

void UchetEngineTable::Insert(const UchetRow& row) {
    storeRow(Layout(), row, record_.data());
    TABSRecordID id;
    if (!table_->InsertRecord(kSession, record_.data(), id, inTransaction()))
        throw std::runtime_error("insert refused");
    changed();
}

void BuildUchetEngineFile(const UchetRun& run) {
    UchetEngineTable table(run);
    table.InsertAll(UchetRowMaker(TextEncoding::Ansi));
}

void UchetEngineTable::InsertAll(const UchetRowMaker& maker) {
    UchetRow row;
    for (long id = 1; id <= run_.rows; ++id) {
        maker.Fill(id, 0, row);
        Insert(row);
    }
    Commit();
}

// Finds the record with key `key` through the key index and reads it into
// record_.
TABSRecordID UchetEngineTable::find(std::int64_t key) {
    std::fill(key_.begin(), key_.end(), 0);
    putI32(key_.data() + Layout().Field(UchetKeyColumn()).memoryOffset,
           static_cast<std::int32_t>(key));
    auto& index = *table_->Indexes().at(0);
    TABSKeyPath path;
    if (!index.FindKey(kSession, index.MakeKey(key_.data()).data(), TABSKeyFind::FirstEqual, path))
        throw std::runtime_error("key not found: " + std::to_string(key));
    const TABSRecordID id = index.RecordIdAt(kSession, path);
    read(id);
    return id;
}

void UchetEngineTable::read(const TABSRecordID& id) {
    TABSRecordRequest request;
    request.id = id;
    request.buffer = record_.data();
    if (table_->Records().GetRecord(kSession, request) != grFound)
        throw std::runtime_error("record not found");
}

std::int64_t UchetEngineTable::LookUp(std::int64_t key) {
    find(key);
    return UchetRecordChecksum(Layout(), record_.data());
}

std::int64_t UchetEngineTable::WalkPipeIndex(std::int64_t& rows) {
    auto& index = *table_->Indexes().at(1);
    TABSKeyPath path;
    std::int64_t sum = 0;
    for (bool ok = index.First(kSession, path); ok; ok = index.Next(kSession, path)) {
        read(index.RecordIdAt(kSession, path));
        sum += UchetRecordChecksum(Layout(), record_.data());
        ++rows;
    }
    return sum;
}

void UchetEngineTable::UpdatePipe(std::int64_t key, const std::string& pipe) {
    const TABSRecordID id = find(key);
    const auto& slot = Layout().Field(UchetPipeColumn());
    std::uint8_t* p = record_.data() + slot.memoryOffset;
    std::memset(p, 0, static_cast<std::size_t>(slot.memorySize));
    std::memcpy(p, pipe.data(),
                std::min<std::size_t>(pipe.size(), static_cast<std::size_t>(slot.memorySize - 1)));
    if (!table_->UpdateRecord(kSession, record_.data(), id, inTransaction()))
        throw std::runtime_error("update refused");
    changed();
}

void UchetEngineTable::Delete(std::int64_t key) {
    const TABSRecordID id = find(key);
    if (!table_->DeleteRecord(kSession, id, inTransaction()))
        throw std::runtime_error("delete refused");
    changed();
}

std::int64_t UchetEngineTable::RecordCount() { return table_->Records().RecordCount(); }

}  // namespace kvarnis::bench
