// TDataSet: opening and closing, the record buffer ring, navigation, states
// and the notifications to data sources.

#include "platform/dataset/dataset.h"

#include <algorithm>
#include <cstdlib>

#include "platform/dataset/data_source.h"

namespace kvarnis::dataset {

std::function<void(const std::exception&)>& TDataSet::ExceptionHandler() {
    static std::function<void(const std::exception&)> handler;
    return handler;
}

void TDataSet::SetApplicationExceptionHandler(std::function<void(const std::exception&)> handler) {
    ExceptionHandler() = std::move(handler);
}

TDataSet::TDataSet(std::string name) : name_(std::move(name)) {}

TDataSet::~TDataSet() {
    // The hooks are gone here: the sources only learn that the dataset left.
    const auto sources = dataSources_;
    dataSources_.clear();
    for (TDataSource* source : sources) {
        source->dataSet_ = nullptr;
        source->UpdateState();
    }
}

// --- Opening and closing -------------------------------------------------------

void TDataSet::SetActive(bool value) {
    if (value == Active()) return;
    if (value) {
        DoEvent(BeforeOpen);
        OpenCursor();
        // First records, then the state change that tells the controls.
        try {
            ClearBuffers();
            InternalFirst();
            GetNextRecords();
        } catch (...) {
            CloseCursor();
            state_ = dsInactive;
            throw;
        }
        bof_ = true;
        eof_ = recordCount_ == 0;
        SetState(dsBrowse);
        DoEvent(AfterOpen);
        if (!IsEmpty()) DoEvent(AfterScroll);
    } else {
        if (!destroying_) DoEvent(BeforeClose);
        if (state_ == dsEdit || state_ == dsInsert) {
            // A pending edit is dropped; closing goes on whatever the cursor says.
            try {
                InternalCancel();
            } catch (const std::exception&) {
            }
        }
        SetState(dsInactive);
        CloseCursor();
        if (!destroying_) DoEvent(AfterClose);
    }
}

void TDataSet::OpenCursor() {
    state_ = dsOpening;
    fieldsBound_ = false;
    try {
        InternalOpen();
        if (!fieldsBound_) {
            if (fields_.Count() == 0) CreateFields();
            BindFields(true);
        }
        AllocateBuffers();
    } catch (...) {
        try {
            CloseCursor();
        } catch (...) {
        }
        state_ = dsInactive;
        throw;
    }
}

void TDataSet::CloseCursor() {
    FreeBuffers();
    if (IsCursorOpen()) InternalClose();
    BindFields(false);
    fields_.RemoveDefaultFields();
    modified_ = false;
    bof_ = eof_ = true;
}

void TDataSet::CreateFields() {
    fields_.Reserve(fields_.Count() + fieldDefs_.Count());
    for (int i = 0; i < fieldDefs_.Count(); ++i) {
        auto field = fieldDefs_[i].CreateField();
        field->defaultField_ = true;
        fields_.Add(std::move(field));
    }
}

void TDataSet::BindFields(bool binding) {
    for (int i = 0; i < fields_.Count(); ++i) {
        TField& f = fields_[i];
        f.fieldNo_ = 0;
        if (binding && f.FieldKind() == fkData) {
            // Fields made from the definitions stand in their order: the
            // definition at the field's own place is tried before a search.
            const bool inPlace =
                i < fieldDefs_.Count() && SameName(fieldDefs_[i].Name(), f.FieldName());
            const TFieldDef* def = inPlace ? &fieldDefs_[i] : fieldDefs_.Find(f.FieldName());
            if (!def) Error(FormatMessage(messages::kFieldNotFound, {f.FieldName()}));
            f.fieldNo_ = def->FieldNo();
        }
    }
    fieldsBound_ = binding;
}

void TDataSet::CheckActive() const {
    if (!Active()) Error(messages::kDataSetClosed);
}

void TDataSet::CheckInactive() const {
    if (Active()) Error(messages::kDataSetOpen);
}

// --- States and notifications ----------------------------------------------------

void TDataSet::SetState(TDataSetState state) {
    if (state_ == state) return;
    state_ = state;
    modified_ = false;
    DataEvent(deUpdateState);
}

TDataSetState TDataSet::SetTempState(TDataSetState state) {
    const TDataSetState saved = state_;
    state_ = state;
    ++disableCount_;
    return saved;
}

void TDataSet::RestoreState(TDataSetState saved) {
    state_ = saved;
    --disableCount_;
}

void TDataSet::DataEvent(TDataEvent event, std::intptr_t info) {
    if (event == deFieldChange) {
        auto* field = reinterpret_cast<TField*>(info);
        if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) modified_ = true;
        if (state_ != dsSetKey && AutoCalcFields && CalcFieldsCount() > 0 && ActiveBuffer())
            GetCalcFields(ActiveBuffer());
        field->Change();
    }
    if (ControlsDisabled() || state_ == dsBlockRead) {
        // Controls must still hand over their pending edits before a post.
        if (event == deUpdateRecord || event == deCheckBrowseMode) {
            NotifyDataSources(event, info);
        } else if (event == deLayoutChange || event == deFieldListChange ||
                   (event == deUpdateState && state_ == dsInactive)) {
            // Closed (fields may be new after a reopen) or re-laid out meanwhile.
            enableEvent_ = deLayoutChange;
        }
        return;
    }
    NotifyDataSources(event, info);
}

void TDataSet::NotifyDataSources(TDataEvent event, std::intptr_t info) {
    const auto sources = dataSources_;
    for (TDataSource* source : sources) source->DataEvent(event, info);
}

void TDataSet::DisableControls() {
    if (disableCount_ == 0) {
        disableState_ = state_;
        enableEvent_ = deDataSetChange;
    }
    ++disableCount_;
}

void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ != 0) return;
    if (disableState_ != state_) NotifyDataSources(deUpdateState, 0);
    if (disableState_ != dsInactive && state_ != dsInactive) NotifyDataSources(enableEvent_, 0);
}

// --- Buffers -----------------------------------------------------------------------

void TDataSet::AllocateBuffers() {
    while (static_cast<int>(buffers_.size()) < bufferCount_ + 1)
        buffers_.push_back(AllocRecordBuffer());
}

void TDataSet::FreeBuffers() {
    for (TRecordBuffer& b : buffers_)
        if (b) FreeRecordBuffer(b);
    buffers_.clear();
    recordCount_ = 0;
    activeRecord_ = 0;
    currentRecord_ = -1;
}

void TDataSet::ClearBuffers() {
    recordCount_ = 0;
    activeRecord_ = 0;
    currentRecord_ = -1;
    bof_ = eof_ = true;
}

void TDataSet::ActivateBuffers() {
    recordCount_ = 1;
    activeRecord_ = 0;
    currentRecord_ = 0;
    bof_ = eof_ = false;
}

void TDataSet::SetCurrentRecord(int index) {
    if (currentRecord_ == index) return;
    TRecordBuffer buffer = buffers_[index];
    switch (GetBookmarkFlag(buffer)) {
        case bfCurrent:
        case bfInserted:
            InternalSetToRecord(buffer);
            break;
        case bfBOF:
            InternalFirst();
            break;
        case bfEOF:
            InternalLast();
            break;
    }
    currentRecord_ = index;
}

void TDataSet::UpdateCursorPos() {
    if (recordCount_ > 0) SetCurrentRecord(activeRecord_);
}

bool TDataSet::GetNextRecord() {
    if (recordCount_ > 0) SetCurrentRecord(recordCount_ - 1);
    const bool ok = GetRecord(buffers_[recordCount_], gmNext, true) == grOK;
    if (!ok) {
        CursorPosChanged();
        return false;
    }
    if (recordCount_ == 0) {
        ActivateBuffers();
    } else if (recordCount_ < bufferCount_) {
        ++recordCount_;
    } else {
        // Full: the first buffer becomes the scratch buffer.
        std::rotate(buffers_.begin(), buffers_.begin() + 1, buffers_.begin() + recordCount_ + 1);
    }
    currentRecord_ = recordCount_ - 1;
    return true;
}

bool TDataSet::GetPriorRecord() {
    if (recordCount_ > 0) SetCurrentRecord(0);
    const bool ok = GetRecord(buffers_[recordCount_], gmPrior, true) == grOK;
    if (!ok) {
        CursorPosChanged();
        return false;
    }
    if (recordCount_ == 0) {
        ActivateBuffers();
    } else {
        // The scratch buffer moves to the front; when full the last falls off.
        std::rotate(buffers_.begin(), buffers_.begin() + recordCount_,
                    buffers_.begin() + recordCount_ + 1);
        if (recordCount_ < bufferCount_) {
            ++recordCount_;
            ++activeRecord_;
        }
    }
    currentRecord_ = 0;
    return true;
}

int TDataSet::GetNextRecords() {
    int n = 0;
    while (recordCount_ < bufferCount_ && GetNextRecord()) ++n;
    return n;
}

int TDataSet::GetPriorRecords() {
    int n = 0;
    while (recordCount_ < bufferCount_ && GetPriorRecord()) ++n;
    return n;
}

void TDataSet::SetActiveRecordIndex(int index) {
    if (index >= 0 && index < std::max(recordCount_, 1)) activeRecord_ = index;
}

void TDataSet::UpdateBufferCount() {
    int count = 1;
    for (TDataSource* source : dataSources_)
        for (TDataLink* link : source->links_) count = std::max(count, link->BufferCount());
    if (count != bufferCount_) SetBufferCount(count);
}

void TDataSet::SetBufferCount(int count) {
    if (buffers_.empty()) {
        bufferCount_ = count;
        return;
    }
    if (count > bufferCount_) {
        const std::size_t scratch = buffers_.size() - 1;
        for (int i = bufferCount_; i < count; ++i)
            buffers_.insert(buffers_.begin() + static_cast<std::ptrdiff_t>(scratch),
                            AllocRecordBuffer());
        bufferCount_ = count;
        if (state_ == dsBrowse) {
            GetNextRecords();
            GetPriorRecords();
        }
    } else {
        // Keep the current record inside the smaller ring: drop records from the front.
        const int drop = std::max(0, activeRecord_ - (count - 1));
        std::rotate(buffers_.begin(), buffers_.begin() + drop, buffers_.end());
        activeRecord_ -= drop;
        recordCount_ = std::min(std::max(0, recordCount_ - drop), count);
        currentRecord_ = -1;
        while (static_cast<int>(buffers_.size()) > count + 1) {
            FreeRecordBuffer(buffers_.back());
            buffers_.pop_back();
        }
        bufferCount_ = count;
    }
    if (Active()) DataEvent(deDataSetChange);
}

void TDataSet::Resync(TResyncMode mode) {
    TRecordBuffer scratch = buffers_[recordCount_];
    if (mode.Contains(rmExact)) {
        CursorPosChanged();
        if (GetRecord(scratch, gmCurrent, true) != grOK) Error(messages::kRecordNotFound);
    } else if (GetRecord(scratch, gmCurrent, false) != grOK &&
               GetRecord(scratch, gmNext, false) != grOK &&
               GetRecord(scratch, gmPrior, false) != grOK) {
        ClearBuffers();
        DataEvent(deDataSetChange);
        return;
    }
    int count = mode.Contains(rmCenter) ? (bufferCount_ - 1) / 2 : activeRecord_;
    std::swap(buffers_[0], buffers_[recordCount_]);
    ActivateBuffers();
    try {
        while (count > 0 && GetPriorRecord()) --count;
        GetNextRecords();
        GetPriorRecords();
    } catch (...) {
        DataEvent(deDataSetChange);
        throw;
    }
    DataEvent(deDataSetChange);
}

// --- Navigation ----------------------------------------------------------------------

void TDataSet::First() {
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    ClearBuffers();
    try {
        InternalFirst();
        GetNextRecords();
    } catch (...) {
        DataEvent(deDataSetChange);
        throw;
    }
    bof_ = true;
    DataEvent(deDataSetChange);
    DoEvent(AfterScroll);
}

void TDataSet::Last() {
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    ClearBuffers();
    try {
        InternalLast();
        GetPriorRecords();
    } catch (...) {
        DataEvent(deDataSetChange);
        throw;
    }
    eof_ = true;
    DataEvent(deDataSetChange);
    DoEvent(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    int moved = 0;
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = eof_ = false;
        int shift = 0;  // how far the buffer contents moved towards the front
        try {
            while (distance > 0) {
                if (activeRecord_ < recordCount_ - 1) {
                    ++activeRecord_;
                } else {
                    const bool full = recordCount_ == bufferCount_;
                    if (!GetNextRecord()) {
                        eof_ = true;
                        break;
                    }
                    if (full) ++shift;
                    activeRecord_ = recordCount_ - 1;
                }
                --distance;
                ++moved;
            }
            while (distance < 0) {
                if (activeRecord_ > 0) {
                    --activeRecord_;
                } else {
                    if (!GetPriorRecord()) {
                        bof_ = true;
                        break;
                    }
                    --shift;
                    activeRecord_ = 0;
                }
                ++distance;
                --moved;
            }
        } catch (...) {
            DataEvent(deDataSetChange);
            throw;
        }
        if (std::abs(shift) >= bufferCount_)
            DataEvent(deDataSetChange);
        else if (moved != 0 || shift != 0)
            DataEvent(deDataSetScroll, shift);
    }
    DoEvent(AfterScroll);
    return moved;
}

int TDataSet::RecNo() const { return Active() ? GetRecNo() : -1; }

int TDataSet::RecordCount() const { return Active() ? GetRecordCount() : 0; }

void TDataSet::SetRecNo(int value) {
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    if (InternalSetRecNo(value)) Resync({rmCenter});
    DoEvent(AfterScroll);
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    DoEvent(BeforeRefresh);
    UpdateCursorPos();
    InternalRefresh();
    Resync({});
    DoEvent(AfterRefresh);
}

}  // namespace kvarnis::dataset
