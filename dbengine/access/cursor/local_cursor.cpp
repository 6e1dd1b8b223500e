/*
 * Attaches a cursor to shared table data, lets go of it again, and reads field values for
 * expressions out of raw records. Opening registers the cursor's id with the session's registry
 * and then takes over the table's metadata and layout. Closing runs the other way: BLOB copies,
 * order, expressions and edit locks go first, the registry entry last. Field reads go through
 * sourceBytes, which picks the record and tells which set of layout offsets applies to it.
 */
#include "dbengine/access/cursor/local_cursor.h"

#include <atomic>
#include <cstring>

#include "dbengine/access/cursor/open_table_registry.h"
#include "dbengine/access/cursor/temporary_index.h"
#include "dbengine/access/metadata/stored_definitions.h"
#include "dbengine/core/abs_exception.h"
#include "dbengine/core/compressed_blob_stream.h"
#include "dbengine/values/value_conversion.h"

namespace kvarnis::engine {
namespace {

int nextCursorId() {
    static std::atomic<int> next{1};
    return next++;
}

}  // namespace

TABSLocalCursor::TABSLocalCursor(TABSLocalSession& session, std::string tableName)
    : session_(session), cursorId_(nextCursorId()) {
    tableName_ = std::move(tableName);
}

// An exception leaving a destructor would end the program, so a failed close is swallowed.
TABSLocalCursor::~TABSLocalCursor() {
    try {
        CloseTable();
    } catch (...) {
    }
}

TABSDiskTableData& TABSLocalCursor::Table() const {
    requireOpen();
    return *table_;
}

void TABSLocalCursor::requireOpen() const {
    if (!table_) throw EABSException(10028, "Table not found, table name = %s", {tableName_});
}

// The caller must keep the result in a named variable, because the lock ends with it. The cursor
// has to be open, since registry_ is dereferenced here.
TABSLocalCursor::TableEntry TABSLocalCursor::enterTable() const {
    return TableEntry(registry_->Mutex(), table_, session_.SessionId());
}

void TABSLocalCursor::OpenTable() {
    if (table_) return;
    auto& db = session_.Database();
    db.TableList().Load(kSystemSession);
    if (!db.TableList().Exists(tableName_))
        throw EABSException(cursor_errors::kTableNotFoundOnOpen, "Table not found, table name = %s",
                            {tableName_});
    registry_ = session_.SharedTables();
    table_ = &registry_->Open(tableName_, cursorId_, exclusive, session_.SessionId());
    // The registry already knows this cursor and table_ makes it look open, so a failure here has
    // to be undone before the exception goes on.
    try {
        loadDefinitions();
    } catch (...) {
        releaseTable();
        throw;
    }
    bof_ = true;
    eof_ = false;
    visibilityChanged();
    sourceRecord_ = nullptr;
}

void TABSLocalCursor::loadDefinitions() {
    definition_ = table_->SharedMetadata();
    layout_ = table_->Layout();
    locateSearch_ = TABSExpression();
    FromStoredMetadata(*definition_, tableName_, fieldDefs_, indexDefs_, constraintDefs_);
    scratch_.assign(static_cast<std::size_t>(layout_.MemoryRecordSize()), 0);
    indexName_.clear();
    indexObjectId_ = -1;
    indexNo_ = -1;
    temporaryIndex_.reset();
    resetOrder();
}

void TABSLocalCursor::releaseTable() {
    order_.reset();
    temporaryIndex_.reset();
    filter_.reset();
    linked_.reset();
    if (table_) {
        if (editLocked_) {
            // An edit left open: its locks go with the cursor.
            editLocked_ = false;
            // locks() dereferences table_, so unlocking comes before table_ is cleared. Errors are
            // swallowed so that the registry still gets its Close below.
            try {
                locks().UnlockRecord();
                locks().UnlockTable(inTransaction() ? kLockInTransaction : kLockEditBegun);
            } catch (...) {
            }
        }
        TABSDiskTableData* table = table_;
        // Cleared before Close, so the cursor counts as closed even if that call throws.
        table_ = nullptr;
        registry_->Close(*table, cursorId_);
    }
}

void TABSLocalCursor::CloseTable() {
    if (!table_) return;
    // freeBlobCopies does nothing once table_ is null, so it has to run before releaseTable.
    freeBlobCopies(scratch_.data());
    releaseTable();
    bof_ = true;
    eof_ = false;
}

const TABSStoredField& TABSLocalCursor::FieldDefinition(int fieldNo) const {
    checkFieldNo(fieldNo);
    return definition_->fields[static_cast<std::size_t>(fieldNo)];
}

void TABSLocalCursor::checkFieldNo(int fieldNo) const {
    if (fieldNo < 0 || fieldNo >= FieldCount())
        throw EABSException(cursor_errors::kInvalidFieldNumber,
                            "Invalid field number - FieldNo = %d, FieldCount = %d",
                            {std::int64_t{fieldNo}, std::int64_t{FieldCount()}});
}

void TABSLocalCursor::InitRecord(std::uint8_t* buffer) const {
    std::memset(buffer, 0, static_cast<std::size_t>(RecordBufferSize()));
    // The null flags are set after the memset, which would otherwise wipe them.
    for (int i = 0; i < layout_.FieldCount(); ++i) TABSRecordLayout::SetNull(buffer, i, true);
}

void TABSLocalCursor::FreeRecordBuffer(std::uint8_t* buffer) { freeBlobCopies(buffer); }

void TABSLocalCursor::freeBlobCopies(std::uint8_t* record) {
    if (!table_ || !table_->IsLoaded() || !table_->Blobs()) return;
    for (int i = 0; i < layout_.FieldCount(); ++i)
        if (IsBlobStorageType(layout_.Field(i).type)) table_->Blobs()->FreeBlobCopy(record, i);
}

TABSCursorLocks TABSLocalCursor::locks() const {
    return TABSCursorLocks(session_.Database(), *table_, session_.SessionId());
}

// Puts the generation in the high 32 bits and the change counter in the low ones: generation 2
// with counter 5 gives 8589934597. The unsigned cast keeps a negative counter from spreading its
// sign over the generation.
std::uint64_t TABSLocalCursor::tableVersion() {
    return (registry_->Generation(*table_) << 32) |
           static_cast<std::uint32_t>(table_->Records().ChangeCounter());
}

// --- record source --------------------------------------------------------

int TABSLocalCursor::FieldIndex(std::string_view name) const {
    return fieldDefs_.IndexOfName(name);
}

std::string TABSLocalCursor::FieldName(int index) const { return FieldDefinition(index).name; }

StorageType TABSLocalCursor::FieldType(int index) const {
    return FieldDefinition(index).storageType;
}

std::int32_t TABSLocalCursor::FieldSize(int index) const { return FieldDefinition(index).size; }

// A stored record set for a page scan wins over sourceRecord_, and scratch_ serves when neither is
// set.
std::pair<const std::uint8_t*, bool> TABSLocalCursor::sourceBytes() const {
    if (sourceStored_) return {sourceStored_, true};
    return {sourceRecord_ ? sourceRecord_ : scratch_.data(), false};
}

void TABSLocalCursor::ReadField(int index, TABSVariant& out) const {
    checkFieldNo(index);
    const auto& slot = layout_.Field(index);
    const auto [record, stored] = sourceBytes();
    if (TABSRecordLayout::IsNull(record, index)) {
        out.Clear(slot.type);
        return;
    }
    if (IsBlobStorageType(slot.type)) {
        readMemoText(record, index, out, stored);
        return;
    }
    out.Clear(slot.type);
    out.SetData(record + (stored ? slot.storedOffset : slot.memoryOffset), slot.memorySize, false,
                slot.type);
}

// Hands out a pointer into the record, not a copy, so it is good only while that buffer keeps its
// contents. Strings and BLOBs are refused with false; a null field still answers true, with its
// null flag set in `out`.
bool TABSLocalCursor::PeekField(int index, ValueRef& out) const {
    checkFieldNo(index);
    const auto& slot = layout_.Field(index);
    if (IsBlobStorageType(slot.type) || isStorageString(slot.type)) return false;
    const auto [record, stored] = sourceBytes();
    out = {record + (stored ? slot.storedOffset : slot.memoryOffset), slot.memorySize, slot.type,
           TABSRecordLayout::IsNull(record, index)};
    return true;
}

// A null field gives an empty view and still answers true, so the view alone cannot tell null from
// empty text.
bool TABSLocalCursor::PeekAnsiText(int index, std::string_view& text) const {
    checkFieldNo(index);
    const auto& slot = layout_.Field(index);
    if (!isStorageString(slot.type) || isStorageWideString(slot.type)) return false;
    const auto [record, stored] = sourceBytes();
    text = TABSRecordLayout::IsNull(record, index)
               ? std::string_view()
               : ansiTextView(record + (stored ? slot.storedOffset : slot.memoryOffset),
                              slot.memorySize);
    return true;
}

void TABSLocalCursor::readMemoText(const std::uint8_t* record, int field, TABSVariant& out,
                                   bool storedLayout) const {
    // A memo reads as its text, a binary BLOB as null: expressions compare
    // text. The value is loaded straight from its pages, so the record gets
    // no in-memory copy to release.
    const auto& slot = layout_.Field(field);
    // Typed and null from here on, which is what the early returns below leave behind: an empty
    // memo reads as null too.
    out.Clear(slot.type == StorageType::WideMemo ? StorageType::WideString
                                                 : StorageType::AnsiString);
    if (slot.type == StorageType::Blob || !table_ || !table_->Blobs()) return;
    const TABSStoredBlob stored = table_->Blobs()->Store().Load(
        session_.SessionId(), storedLayout ? layout_.GetStoredBlobReference(record, field)
                                     : layout_.GetBlobReference(record, field));
    if (stored.uncompressedSize <= 0) return;
    // Block size and compression come from the field's definition, block count and length from the
    // stored value; the stream needs both to unpack it.
    const TABSStoredField& def = definition_->fields[static_cast<std::size_t>(field)];
    BlobStreamDescriptor descriptor;
    descriptor.blockSize = def.blobBlockSize;
    descriptor.blockCount = stored.blockCount;
    descriptor.uncompressedSize = stored.uncompressedSize;
    descriptor.algorithm = def.blobCompressionAlgorithm;
    descriptor.mode = def.blobCompressionMode;
    TABSCompressedBLOBStream value(std::make_unique<TABSMemoryStream>(stored.stored), descriptor,
                                   false, false);
    std::string bytes(static_cast<std::size_t>(value.GetSize()), '\0');
    value.Read(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    if (slot.type == StorageType::WideMemo) {
        // Two bytes make one character unit, so an odd last byte is dropped: 7 bytes give 3 units,
        // and 6 bytes are copied.
        std::u16string text(bytes.size() / 2, u'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
        out.SetWideString(text);
    } else {
        out.SetString(bytes);
    }
}

}  // namespace kvarnis::engine
