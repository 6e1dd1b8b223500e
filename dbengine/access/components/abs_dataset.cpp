// TABSDataSet: opening and closing over a cursor, record buffers,
// navigation, counts, record numbers and bookmarks.

#include "dbengine/access/components/abs_dataset.h"

#include <cstring>

#include "dbengine/access/sessions/database_component.h"
#include "dbengine/core/abs_exception.h"
#include "platform/os/code_page.h"

namespace kvarnis::engine {

using dataset::TBookmark;
using dataset::TBookmarkFlag;
using dataset::TGetMode;
using dataset::TGetResult;
using dataset::TRecordBuffer;

namespace {

TABSGetMode CursorMode(TGetMode mode) {
    switch (mode) {
        case dataset::gmNext:
            return TABSGetMode::Next;
        case dataset::gmPrior:
            return TABSGetMode::Prior;
        default:
            return TABSGetMode::Current;
    }
}

}  // namespace

TABSDataSet::TABSDataSet(std::string name, TABSComponentOwner* owner)
    : TDataSet(std::move(name)), TABSOwnedComponent(owner) {}

TABSDataSet::~TABSDataSet() { CloseOnDestroy(); }

// --- Properties ----------------------------------------------------------------

void TABSDataSet::SetDatabaseName(std::string name) {
    if (databaseName_ == name) return;
    CheckInactive();
    if (bindCount_ > 0) Error("Cannot perform this operation on an open database");
    databaseName_ = std::move(name);
}

void TABSDataSet::SetSessionName(std::string name) {
    if (sessionName_ == name) return;
    CheckInactive();
    sessionName_ = std::move(name);
}

bool TABSDataSet::InMemory() const { return os::ansiEqualIgnoringCase(databaseName_, "MEMORY"); }

void TABSDataSet::SetInMemory(bool value) {
    if (value) SetDatabaseName("MEMORY");
}

void TABSDataSet::SetReadOnly(bool value) {
    CheckInactive();
    readOnly_ = value;
}

std::string TABSDataSet::CurrentVersion() { return TABSDatabase::CurrentVersion(); }

void TABSDataSet::SetEngineSession(TABSLocalSession* session) {
    CheckInactive();
    directSession_ = session;
}

TABSLocalSession& TABSDataSet::Session() const {
    if (!session_) dataset::DatabaseError("Database open error", Name());
    return *session_;
}

bool TABSDataSet::CanModify() const { return !readOnly_; }

// --- Opening and closing -----------------------------------------------------------

void TABSDataSet::InternalOpen() {
    SetBookmarkSize(kBookmarkReserve);
    BindDatabase();
    try {
        cursor_ = CreateCursor(*session_);
        if (!cursor_)
            throw EABSException(dataset_errors::kNoTableHandle, "Error creating table handle");
        if (cursor_->readOnly) readOnly_ = true;
        LoadDefinitionsFromCursor();
        cursor_->ClearRange();
        CursorOpened();
        RebuildKeyFields();
        if (Fields().Count() == 0) CreateFields();
        BindFields(true);
        if (Filtered())
            ApplyFilters();
        else
            ClearFilters();
    } catch (...) {
        keyBuffers_.clear();
        filterRecord_.reset();
        try {
            ReleaseCursor();
        } catch (...) {
            // The open's own failure is the one to report.
        }
        throw;
    }
}

// The key buffers are made on first use: most table objects never set a key
// or a range, and an open should not pay for six record buffers it drops.
TABSDataSet::Record& TABSDataSet::KeyBuffer(TKeyIndex index) {
    if (keyBuffers_.empty() && cursor_) {
        for (int i = 0; i <= kiSave; ++i) {
            keyBuffers_.push_back(NewCursorRecord());
            ClearKeyBuffer(*keyBuffers_.back());
        }
    }
    return *keyBuffers_.at(index);
}

std::unique_ptr<TABSDataSet::Record> TABSDataSet::NewCursorRecord() const {
    auto record = std::make_unique<Record>();
    record->bytes.assign(static_cast<std::size_t>(cursor_->RecordBufferSize()), 0);
    return record;
}

void TABSDataSet::ReleaseCursor() {
    // The cursor goes before the database binding it works in, also when
    // closing its table fails.
    try {
        if (cursor_) cursor_->CloseTable();
    } catch (...) {
        cursor_.reset();
        UnbindDatabase();
        throw;
    }
    cursor_.reset();
    UnbindDatabase();
}

void TABSDataSet::InternalClose() {
    savedEdit_.clear();
    FreeKeyBuffers();
    filterRecord_.reset();
    keyFieldNos_.clear();
    if (KeepsDefinitions()) readAdvDefsFromCursor();
    ReleaseCursor();
    if (!KeepsDefinitions()) {
        FieldDefs().Clear();
        IndexDefs().Clear();
        advFieldDefs_.Clear();
        advIndexDefs_.Clear();
        advDefsFromCursor_ = false;
    }
}

void TABSDataSet::FreeKeyBuffers() {
    for (auto& key : keyBuffers_)
        if (cursor_) cursor_->FreeRecordBuffer(key->bytes.data());
    keyBuffers_.clear();
}

void TABSDataSet::LoadDefinitionsFromCursor() {
    FieldDefs().Clear();
    EngineToFieldDefs(cursor_->FieldDefs(), cursor_->ConstraintDefs(), FieldDefs());
    for (int i = 0; i < FieldDefs().Count(); ++i)
        if (FieldDefs()[i].DataType() == dataset::ftGuid) FieldDefs()[i].SetSize(38);
    IndexDefs().Clear();
    EngineToIndexDefs(cursor_->IndexDefs(), IndexDefs());
    // The component-level lists are built only when someone asks for them:
    // a plain open never does, and they cost as much as the rest together.
    advDefsFromCursor_ = true;
}

void TABSDataSet::readAdvDefsFromCursor() {
    if (!advDefsFromCursor_ || !cursor_) return;
    advDefsFromCursor_ = false;
    EngineToAdvDefs(cursor_->FieldDefs(), cursor_->IndexDefs(), cursor_->ConstraintDefs(),
                    advFieldDefs_, advIndexDefs_);
}

TABSAdvFieldDefs& TABSDataSet::AdvFieldDefs() {
    readAdvDefsFromCursor();
    return advFieldDefs_;
}

TABSAdvIndexDefs& TABSDataSet::AdvIndexDefs() {
    readAdvDefsFromCursor();
    return advIndexDefs_;
}

const TABSIndexDef* TABSDataSet::ActiveIndexDef() const {
    if (!cursor_ || cursor_->IndexName().empty()) return nullptr;
    return cursor_->IndexDefs().FindByName(cursor_->IndexName());
}

void TABSDataSet::RebuildKeyFields() {
    keyFieldNos_.clear();
    if (!cursor_ || cursor_->IndexName().empty()) return;
    const TABSIndexDef* index = ActiveIndexDef();
    if (!index) {
        // A temporary sort order has no stored definition and no key fields.
        if (cursor_->IndexName().rfind("TEMPORARY_INDEX_", 0) == 0) return;
        throw EABSException(dataset_errors::kIndexVanished, "Cannot find index %s",
                            {cursor_->IndexName()});
    }
    for (const auto& column : index->columns)
        keyFieldNos_.push_back(cursor_->FieldIndex(column.fieldName));
}

// --- Record buffers ----------------------------------------------------------------

TRecordBuffer TABSDataSet::AllocRecordBuffer() {
    std::unique_ptr<Record> record = NewCursorRecord();
    cursor_->InitRecord(record->bytes.data());
    return reinterpret_cast<TRecordBuffer>(record.release());
}

void TABSDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
    if (!buffer) return;
    Record* record = &RecordOf(buffer);
    if (cursor_) cursor_->FreeRecordBuffer(record->bytes.data());
    delete record;
    buffer = nullptr;
}

void TABSDataSet::ClearCalcFields(TRecordBuffer buffer) {
    RecordOf(buffer).calc.assign(static_cast<std::size_t>(Fields().Count()), {});
}

TGetResult TABSDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) {
    Record& record = RecordOf(buffer);
    const bool located = justLocated_ && mode == dataset::gmCurrent;
    justLocated_ = false;
    // The buffer's earlier record lets go of the BLOB values it read (a memo
    // shown or exported): the buffer is about to hold another record, and a
    // copy nobody names any more would stay in the table's cache until close.
    cursor_->FreeRecordBuffer(record.bytes.data());
    const int result = located ? cursor_->CopyLocatedRecord(record.bytes.data())
                               : cursor_->GetRecord(CursorMode(mode), record.bytes.data());
    switch (result) {
        case cgrOk:
            record.bytes[static_cast<std::size_t>(cursor_->BookmarkFlagOffset())] =
                static_cast<std::uint8_t>(TABSBookmarkFlag::Current);
            GetCalcFields(buffer);
            return dataset::grOK;
        case cgrBOF:
            return dataset::grBOF;
        case cgrEOF:
            return dataset::grEOF;
        default:
            if (doCheck)
                throw EABSException(cursor_errors::kCannotRetrieveRecord, "Cannot retrieve record");
            return dataset::grError;
    }
}

void TABSDataSet::InternalFirst() { cursor_->First(); }

void TABSDataSet::InternalLast() { cursor_->Last(); }

void TABSDataSet::InternalSetToRecord(TRecordBuffer buffer) {
    cursor_->GotoBookmark(RecordOf(buffer).bytes.data() + cursor_->RecordIdOffset());
}

void TABSDataSet::InternalInitRecord(TRecordBuffer buffer) {
    Record& record = RecordOf(buffer);
    cursor_->FreeRecordBuffer(record.bytes.data());
    // Every field null, then the defaults; a new record names no stored one.
    cursor_->BeginInsert(record.bytes.data());
    TABSRecordID{kNoPage, 0xFFFF}.Store(record.bytes.data() + cursor_->RecordIdOffset());
    record.calc.assign(static_cast<std::size_t>(Fields().Count()), {});
}

// --- Bookmarks -----------------------------------------------------------------------

void TABSDataSet::GetBookmarkData(TRecordBuffer buffer, TBookmark& data) const {
    const std::uint8_t* id = RecordOf(buffer).bytes.data() + cursor_->RecordIdOffset();
    data.assign(kBookmarkReserve, std::byte{0});
    std::memcpy(data.data(), id, kBookmarkSize);
}

void TABSDataSet::SetBookmarkData(TRecordBuffer buffer, const TBookmark& data) {
    if (data.size() < static_cast<std::size_t>(kBookmarkSize)) return;
    std::memcpy(RecordOf(buffer).bytes.data() + cursor_->RecordIdOffset(), data.data(),
                kBookmarkSize);
}

TBookmarkFlag TABSDataSet::GetBookmarkFlag(TRecordBuffer buffer) const {
    return static_cast<TBookmarkFlag>(
        RecordOf(buffer).bytes[static_cast<std::size_t>(cursor_->BookmarkFlagOffset())]);
}

void TABSDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
    RecordOf(buffer).bytes[static_cast<std::size_t>(cursor_->BookmarkFlagOffset())] =
        static_cast<std::uint8_t>(flag);
}

void TABSDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
    if (bookmark.size() < static_cast<std::size_t>(kBookmarkSize))
        Error(dataset::messages::kBookmarkNotFound);
    cursor_->GotoBookmark(reinterpret_cast<const std::uint8_t*>(bookmark.data()));
}

bool TABSDataSet::BookmarkValid(const TBookmark& bookmark) const {
    if (bookmark.size() < static_cast<std::size_t>(kBookmarkSize) || !cursor_) return false;
    const bool valid =
        cursor_->BookmarkValid(reinterpret_cast<const std::uint8_t*>(bookmark.data()));
    const_cast<TABSDataSet*>(this)->CursorPosChanged();
    return valid;
}

int TABSDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    if (!cursor_) return TDataSet::CompareBookmarks(a, b);
    auto data = [](const TBookmark& m) {
        return m.size() < static_cast<std::size_t>(kBookmarkSize)
                   ? nullptr
                   : reinterpret_cast<const std::uint8_t*>(m.data());
    };
    const int result = cursor_->CompareBookmarks(data(a), data(b));
    const_cast<TABSDataSet*>(this)->CursorPosChanged();
    return result;
}

// --- Counts and record numbers --------------------------------------------------------

int TABSDataSet::GetRecordCount() const {
    return cursor_ ? static_cast<int>(cursor_->RecordCount()) : 0;
}

int TABSDataSet::GetRecNo() const {
    if (!cursor_ || State() == dataset::dsInsert) return -1;
    TRecordBuffer buffer = ActiveBuffer();
    if (!buffer || GetBookmarkFlag(buffer) != dataset::bfCurrent) return -1;
    auto* self = const_cast<TABSDataSet*>(this);
    self->CursorPosChanged();
    cursor_->GotoBookmark(RecordOf(buffer).bytes.data() + cursor_->RecordIdOffset());
    const std::int64_t recNo = cursor_->GetRecNo();
    return recNo > 0 ? static_cast<int>(recNo) : -1;
}

bool TABSDataSet::InternalSetRecNo(int recNo) {
    if (cursor_->RecordCount() <= 0) return false;
    cursor_->SetRecNo(recNo);
    return true;
}

void TABSDataSet::InternalRefresh() {
    // An event filter may answer differently now: ask it again for every record.
    if (Filtered() && OnFilterRecord()) cursor_->InvalidateBitmap();
}

}  // namespace kvarnis::engine
