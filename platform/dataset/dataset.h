#pragma once
// TDataSet: the abstract dataset that grids, navigators, reports, import and
// export work with. It keeps the state machine (dsInactive, dsBrowse, dsEdit,
// dsInsert and the temporary states), a ring of record buffers around the
// current record, the field objects, the events and the data sources that
// controls follow. Record access comes from a derived class through the
// protected hooks below (the engine's datasets, or TMemoryDataSet in tests).
//
// The buffer ring. buffers_ holds BufferCount() record buffers plus one scratch
// buffer at the end. The first recordCount_ of them hold consecutive records of
// the dataset in display order; activeRecord_ is the current one. The derived
// cursor stands on the record of buffer currentRecord_ (-1: unknown); the
// framework moves it with InternalSetToRecord before any operation that needs
// it there (UpdateCursorPos).
//
// Step orders of the public operations (events in brackets):
//   Open    [BeforeOpen] InternalOpen, fields, state dsBrowse, First's reads
//           [AfterOpen] [AfterScroll when not empty]
//   Close   [BeforeClose] (a pending edit is dropped through InternalCancel)
//           state dsInactive, InternalClose [AfterClose]
//   Edit    [BeforeEdit] InternalEdit (OnEditError) state dsEdit [AfterEdit]
//   Insert  [BeforeInsert] [BeforeScroll] InternalInsert, state dsInsert,
//           [OnNewRecord] [AfterInsert] [AfterScroll]; Append the same at the end
//   Post    UpdateRecord [BeforePost] required fields and InternalPost (OnPostError)
//           state dsBrowse, re-read [AfterPost]
//   InsertRecord, AppendRecord: Insert or Append, the values, then the steps of
//           Post with InternalAddRecord in place of InternalPost
//   Cancel  [BeforeCancel] InternalCancel, state dsBrowse, re-read [AfterCancel]
//   Delete  [BeforeDelete] [BeforeScroll] InternalDelete (OnDeleteError),
//           re-read [AfterDelete] [AfterScroll]
//   First, Last, MoveBy, Locate, GotoBookmark, RecNo: [BeforeScroll] move [AfterScroll]
// Error events receive only EDatabaseError (and its descendants): daFail
// re-raises it, daAbort turns it into EAbort, daRetry runs the step again.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/database_error.h"
#include "platform/dataset/dataset_types.h"
#include "platform/dataset/field.h"
#include "platform/dataset/field_defs.h"
#include "platform/dataset/field_value.h"

namespace kvarnis::dataset {

class TDataSource;
class TDataLink;

enum TResyncOption { rmExact, rmCenter };
using TResyncMode = TSet<TResyncOption>;

class TDataSet {
  public:
    using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
    using TDataSetErrorEvent = std::function<void(TDataSet&, EDatabaseError&, TDataAction&)>;
    using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;

    explicit TDataSet(std::string name = {});
    // A derived class must call CloseOnDestroy() in its own destructor: the
    // hooks that release its cursor and buffers are gone by the time this one runs.
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // The component name that prefixes the messages of its checks.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // --- Opening and state ---------------------------------------------------
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool Active() const { return state_ != dsInactive && state_ != dsOpening; }
    virtual void SetActive(bool value);
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }
    // Whether Edit, Insert and Delete are allowed.
    virtual bool CanModify() const { return true; }

    // --- Navigation ----------------------------------------------------------
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves up to `distance` records; answers how far it moved. Stopping at
    // either end sets Eof or Bof.
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return !Active() || recordCount_ == 0; }
    // Number of the current record among the shown ones, from 1; -1 when unknown.
    int RecNo() const;
    void SetRecNo(int value);
    // Number of shown records (the filter applies); -1 when unknown.
    int RecordCount() const;

    // --- Editing -------------------------------------------------------------
    void Edit();
    void Insert();
    void Append();
    virtual void Post();
    virtual void Cancel();
    // In dsInsert cancels the new record instead. CanModify is not asked here:
    // the derived dataset refuses a delete on a read-only table itself.
    void Delete();
    // Insert (or Append), set the fields in order from `values`, then post the
    // whole new record through InternalAddRecord with Post's events and checks.
    void InsertRecord(const std::vector<TFieldValue>& values);
    void AppendRecord(const std::vector<TFieldValue>& values);
    // Re-reads the records around the current one from the derived dataset.
    void Refresh();
    // Posts a modified edit, cancels an unmodified one; nothing in browse state.
    void CheckBrowseMode();
    // Asks the controls to hand their pending edits to the fields.
    void UpdateRecord();
    // Re-reads the buffers around the record the cursor stands on.
    void Resync(TResyncMode mode);

    // --- Fields --------------------------------------------------------------
    TFields& Fields() { return fields_; }
    const TFields& Fields() const { return fields_; }
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    const TFieldDefs& FieldDefs() const { return fieldDefs_; }
    TIndexDefs& IndexDefs() { return indexDefs_; }
    const TIndexDefs& IndexDefs() const { return indexDefs_; }
    TField& FieldByName(std::string_view name) const { return fields_.FieldByName(name); }
    TField* FindField(std::string_view name) const { return fields_.FindField(name); }
    // Compute calculated fields whenever a field of the record changes.
    bool AutoCalcFields = true;

    // --- Filter and order ----------------------------------------------------
    const std::string& Filter() const { return filter_; }
    void SetFilter(std::string text);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool value);
    TFilterOptions FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions options);
    const TFilterRecordEvent& OnFilterRecord() const { return onFilterRecord_; }
    void SetOnFilterRecord(TFilterRecordEvent handler);
    // Orders the dataset by the fields ("A;B"). On an open dataset a pending
    // edit is posted first; when the derived dataset refuses the order, the
    // error passes to the caller and the previous order stays.
    const std::string& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(std::string names);

    // --- Searching -----------------------------------------------------------
    // Moves to the first record whose fields (names separated by ";") equal the
    // values; on failure the dataset stays where it was.
    virtual bool Locate(std::string_view keyFields, const std::vector<TFieldValue>& keyValues,
                        TLocateOptions options);
    // The values of `resultFields` in the first matching record without moving;
    // empty when no record matches.
    virtual std::vector<TFieldValue> Lookup(std::string_view keyFields,
                                            const std::vector<TFieldValue>& keyValues,
                                            std::string_view resultFields);

    // Record search of the search dialogs: the next record (from the first, the
    // last or the current one) that OnFilterRecord accepts, also when the dataset
    // is not Filtered. Moves there and answers true; stays otherwise.
    bool FindFirst() { return FindRecord(true, true); }
    bool FindLast() { return FindRecord(true, false); }
    bool FindNext() { return FindRecord(false, true); }
    bool FindPrior() { return FindRecord(false, false); }

    // --- Bookmarks -----------------------------------------------------------
    // The current record's bookmark; empty when the dataset is empty or closed.
    TBookmark GetBookmark() const;
    // Raises "Record not found" (prefixed) when the record no longer exists.
    void GotoBookmark(const TBookmark& bookmark);
    void FreeBookmark(TBookmark& bookmark) { bookmark.clear(); }
    virtual bool BookmarkValid(const TBookmark& bookmark) const;
    // -1, 0, 1 for the order of two bookmarks (empty ones first).
    virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

    // --- Links to other datasets ----------------------------------------------
    // The source this dataset takes its master record or parameters from
    // (a table's MasterSource, a query's DataSource); none by default.
    virtual TDataSource* DataSource() const { return nullptr; }
    // Whether `source` leads back to this dataset through the sources' datasets.
    bool IsLinkedTo(const TDataSource* source) const;
    // Raises "<name>: Circular datalinks are not allowed" when it does; a derived
    // dataset calls it before taking `source` as its master.
    void CheckCircularLink(const TDataSource* source) const;

    // --- Controls ------------------------------------------------------------
    // Data links get no notifications until the matching EnableControls (calls
    // nest); the last EnableControls tells them what changed meanwhile.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ != 0; }

    // --- Events --------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnNewRecord, OnCalcFields;
    TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

    // Receives exceptions that an OnFilterRecord handler raises (the record's
    // answer is then the Accept value at that moment); the GUI installs one that
    // shows them. Without one they are dropped.
    static void SetApplicationExceptionHandler(std::function<void(const std::exception&)> handler);

    // Number of record buffers kept (the largest BufferCount of the data links).
    int BufferCount() const { return bufferCount_; }
    // Number of buffers filled and the index of the current one (for data links).
    int BufferRecordCount() const { return recordCount_; }
    int ActiveRecord() const { return activeRecord_; }

  protected:
    // --- Hooks for the derived dataset ---------------------------------------
    // Open the cursor; fill FieldDefs. The framework then makes default fields
    // and binds them unless the hook did so itself (CreateFields, BindFields).
    virtual void InternalOpen() = 0;
    // Close the cursor. The framework unbinds fields and frees default ones after.
    virtual void InternalClose() = 0;
    virtual bool IsCursorOpen() const = 0;
    virtual TRecordBuffer AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(TRecordBuffer& buffer) = 0;
    // Moves the cursor (gmNext, gmPrior) or stays (gmCurrent) and copies that
    // record into `buffer` with bookmark flag bfCurrent, computing its calculated
    // fields (GetCalcFields). grError with doCheck true raises instead.
    virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;
    // Cursor before the first / after the last shown record.
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    // Cursor onto the record held in `buffer`; for a buffer flagged bfInserted,
    // onto the record its bookmark names (the one the insert started on).
    virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
    // Every field null (and defaults) in a new record.
    virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
    virtual void ClearCalcFields(TRecordBuffer) {}
    virtual void GetBookmarkData(TRecordBuffer buffer, TBookmark& data) const = 0;
    virtual void SetBookmarkData(TRecordBuffer buffer, const TBookmark& data) = 0;
    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const = 0;
    virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) = 0;
    // Cursor onto the bookmarked record.
    virtual void InternalGotoBookmark(const TBookmark& bookmark) = 0;
    // Field value of the buffer the current state reads (ActiveRecordBuffer());
    // false for null. Calculated fields included.
    virtual bool GetFieldData(const TField& field, TFieldValue& value) const = 0;
    // Stores the value into that buffer. The framework has checked the state and
    // run validation; it sends the change notification afterwards.
    virtual void SetFieldData(TField& field, const TFieldValue& value) = 0;
    // State check before a field is written: the default raises "Dataset not in
    // edit or insert mode" outside the writable states.
    virtual void CheckFieldWritable(const TField& field);
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    // Stores the active buffer and leaves the cursor on the stored record.
    // dsEdit: the record the cursor stands on. dsInsert: a new record; its flag
    // says where it was started: bfInserted before the record its bookmark
    // names, bfEOF after the last (Append), bfBOF in an empty dataset.
    virtual void InternalPost() = 0;
    // Stores the new record `buffer` (the active one, in dsInsert) that
    // InsertRecord (append false) or AppendRecord (append true) filled whole.
    // The default stores it as any insert, through InternalPost.
    virtual void InternalAddRecord(TRecordBuffer buffer, bool append);
    virtual void InternalCancel() {}
    // Deletes the record under the cursor; the cursor then stands on the next one.
    virtual void InternalDelete() = 0;
    virtual void InternalRefresh() {}
    virtual int GetRecordCount() const { return -1; }
    virtual int GetRecNo() const { return -1; }
    // Cursor onto the shown record number `recNo` (from 1); false when there is none.
    virtual bool InternalSetRecNo(int) { return false; }
    // Filter, FilterOptions, Filtered or OnFilterRecord changed on an open dataset.
    virtual void FilterChanged() {}
    // Apply IndexFieldNames on the open dataset (raise to refuse; nothing changed then).
    virtual void IndexFieldNamesChanged(const std::string& names);
    // Generic record search used by Locate and Lookup: walks the shown records
    // from the first. With syncCursor the cursor stays on the found record.
    virtual bool LocateRecord(std::string_view keyFields, const std::vector<TFieldValue>& keyValues,
                              TLocateOptions options, bool syncCursor);
    // FindFirst/Last/Next/Prior. Derived datasets that evaluate Filter themselves
    // override it to apply the filter text during the search.
    virtual bool FindRecord(bool restart, bool goForward);
    // In dsSetKey: Post (commit true) or Cancel ends key editing; the default returns to browse.
    virtual void EndKeyEditing(bool commit);

    // --- Services for the derived dataset -------------------------------------
    // Closes without BeforeClose/AfterClose (their handlers may be gone already).
    void CloseOnDestroy() {
        destroying_ = true;
        Close();
    }
    TRecordBuffer ActiveBuffer() const {
        return recordCount_ > 0 ? buffers_[activeRecord_] : nullptr;
    }
    // The buffer field reads and writes use in the current state (the active
    // buffer, the calculation buffer, the filter buffer); nullptr when none.
    virtual TRecordBuffer ActiveRecordBuffer() const;
    TRecordBuffer CalcBuffer() const { return calcBuffer_; }
    TRecordBuffer FilterBuffer() const { return filterBuffer_; }
    TRecordBuffer BufferAt(int index) const { return buffers_[index]; }
    int BookmarkSize() const { return bookmarkSize_; }
    void SetBookmarkSize(int size) { bookmarkSize_ = size; }
    void SetState(TDataSetState state);
    // A temporary state (calculation, filter) that controls are not told about.
    TDataSetState SetTempState(TDataSetState state);
    void RestoreState(TDataSetState saved);
    void DataEvent(TDataEvent event, std::intptr_t info = 0);
    void CheckActive() const;
    void CheckInactive() const;
    void CursorPosChanged() { currentRecord_ = -1; }
    void UpdateCursorPos();
    void ClearBuffers();
    // Clears `buffer`'s calculated fields (ClearCalcFields) and fills them:
    // lookups, then OnCalcFields, in dsCalcFields. GetRecord calls it.
    void GetCalcFields(TRecordBuffer buffer);
    int CalcFieldsCount() const;
    // Asks OnFilterRecord about the record in `buffer` (true without a handler
    // or when not Filtered).
    bool RecordAcceptedByFilter(TRecordBuffer buffer);
    // The same question whether or not the dataset is Filtered.
    bool RecordAcceptedByHandler(TRecordBuffer buffer);
    // Default fields from FieldDefs, and the binding of fields to FieldDefs.
    void CreateFields();
    void BindFields(bool binding);
    bool FieldsBound() const { return fieldsBound_; }
    // Raises EDatabaseError with the component name before `message`.
    [[noreturn]] void Error(std::string_view message) const { DatabaseError(message, name_); }

  private:
    friend class TField;
    friend class TFields;
    friend class TDataSource;
    friend class TDataLink;

    void OpenCursor();
    void CloseCursor();
    void DoEvent(const TDataSetNotifyEvent& event) {
        if (event) event(*this);
    }
    // Runs `operation` with the error event's retry/abort/fail protocol.
    void CheckOperation(const std::function<void()>& operation,
                        const TDataSetErrorEvent& errorEvent);
    void CheckRequiredFields();
    // Post's steps around `store`, the step that writes the record (run with
    // the required-field check under OnPostError).
    void PostRecord(const std::function<void()>& store);
    void BeginInsertAppend();
    void EndInsertAppend();
    void CheckCanModify() const;
    bool GetNextRecord();
    bool GetPriorRecord();
    int GetNextRecords();
    int GetPriorRecords();
    void SetCurrentRecord(int index);
    void ActivateBuffers();
    void SetBufferCount(int count);
    void UpdateBufferCount();
    void AllocateBuffers();
    void FreeBuffers();
    void WriteFieldValue(TField& field, const TFieldValue& value);
    void SetActiveRecordIndex(int index);
    void SetFieldValues(const std::vector<TFieldValue>& values);
    void NotifyDataSources(TDataEvent event, std::intptr_t info);
    void AfterFilterChange();
    static std::function<void(const std::exception&)>& ExceptionHandler();

    std::string name_;
    TDataSetState state_ = dsInactive;
    TFields fields_{this};
    TFieldDefs fieldDefs_;
    TIndexDefs indexDefs_{this};
    std::vector<TRecordBuffer> buffers_;
    int bufferCount_ = 1;
    int recordCount_ = 0;
    int activeRecord_ = 0;
    int currentRecord_ = -1;
    TRecordBuffer calcBuffer_ = nullptr;
    TRecordBuffer filterBuffer_ = nullptr;
    int bookmarkSize_ = 0;
    bool bof_ = true, eof_ = true;
    bool modified_ = false;
    bool fieldsBound_ = false;
    bool destroying_ = false;
    int disableCount_ = 0;
    TDataSetState disableState_ = dsInactive;
    TDataEvent enableEvent_ = deDataSetChange;
    std::string filter_;
    bool filtered_ = false;
    TFilterOptions filterOptions_;
    TFilterRecordEvent onFilterRecord_;
    std::string indexFieldNames_;
    std::vector<TDataSource*> dataSources_;
};

}  // namespace kvarnis::dataset
