#include "export/engine/qexport.h"

#include <cctype>
#include <iostream>
#include <thread>

#include "export/engine/value_format.h"

namespace kvarnis::qexport {

using namespace dataset;

namespace {

// Controls of the dataset are disabled for the run and enabled again on any exit.
class ControlsOff {
  public:
    explicit ControlsOff(TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~ControlsOff() { ds_.EnableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

  private:
    TDataSet& ds_;
};

int widthOf(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    int value = 0;
    bool digits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (value > 100000) return 0;
        value = value * 10 + (text[i] - '0');
        digits = true;
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return digits && i == text.size() ? value : 0;
}

TQExportColAlign alignOf(const std::string& text) {
    if (text.empty()) return ecaLeft;
    switch (std::toupper(static_cast<unsigned char>(text[0]))) {
        case 'C': return ecaCenter;
        case 'R': return ecaRight;
        default: return ecaLeft;
    }
}

TQExportColAlign defaultAlign(TQExportColType type) {
    switch (type) {
        case ectInteger: case ectBigint: case ectFloat: case ectCurrency: return ecaRight;
        case ectBoolean: return ecaCenter;
        default: return ecaLeft;
    }
}

std::string typeFormat(const TQExportFormats& f, TQExportColType type) {
    switch (type) {
        case ectInteger: case ectBigint: return f.IntegerFormat();
        case ectFloat: return f.FloatFormat();
        case ectCurrency: return f.CurrencyFormat();
        case ectDate: return f.DateFormat();
        case ectTime: return f.TimeFormat();
        case ectDateTime: return f.DateTimeFormat();
        default: return {};
    }
}

}  // namespace

TQExport3::TQExport3() = default;
TQExport3::~TQExport3() = default;

std::unique_ptr<TQExportWriter> TQExport3::CreateWriter(std::iostream& stream) {
    return std::make_unique<TQExportWriter>(this, stream);
}

void TQExport3::CheckSource() const {
    if (!DataSet) throw EQExportError(formatMessage(messages::kSourceMissing, {kSourceKind}));
    if (!DataSet->Active()) throw EQExportError(formatMessage(messages::kSourceClosed, {kSourceKind}));
    if (!ExportEmpty && DataSet->IsEmpty())
        throw EQExportError(formatMessage(messages::kSourceEmpty, {kSourceKind}));
    // A field that is not there fails here, with the dataset's own error, so
    // that a file writer has not yet replaced an existing file with nothing.
    for (const std::string& name : ExportedFields) DataSet->FieldByName(name);
}

void TQExport3::BuildColumns() {
    columns_.Clear();
    row_.Clear();
    std::vector<TField*> fields;
    if (!ExportedFields.empty()) {
        for (const std::string& name : ExportedFields) {
            TField& f = DataSet->FieldByName(name);
            if (OnlyVisibleFields && !f.Visible()) continue;
            fields.push_back(&f);
        }
    } else {
        for (const auto& f : DataSet->Fields()) {
            if (isBlobType(f->DataType())) continue;
            if (OnlyVisibleFields && !f->Visible()) continue;
            fields.push_back(f.get());
        }
    }
    for (TField* f : fields) {
        TQExportColumn c;
        c.Field = f;
        c.FieldIndex = f->Index();
        c.ColType = columnTypeOf(f->DataType());
        c.Name = f->FieldName();
        c.Format = typeFormat(Formats, c.ColType);
        if (auto user = UserFormats.Value(c.Name)) c.Format = *user;
        auto caption = Captions.Value(c.Name);
        c.Caption = caption ? *caption : f->DisplayLabel();
        auto width = ColumnsWidth.Value(c.Name);
        c.Width = width ? widthOf(*width) : f->DisplayWidth();
        if (UsesColumnsAlign()) {
            auto align = ColumnsAlign.Value(c.Name);
            c.ColAlign = align ? alignOf(*align) : defaultAlign(c.ColType);
        }
        if (c.IsString()) {
            auto length = ColumnsLength.Value(c.Name);
            c.Length = length ? widthOf(*length) : f->Size();
        }
        c.SQLType = sqlTypeName(f->DataType(), f->Size());
        c.IsBlob = isBlobType(f->DataType());
        c.IsMemo = isMemoType(f->DataType());
        c.IsVisible = f->Visible();
        const int index = columns_.Count();
        row_.Add(c.Name, index);
        columns_.Add(std::move(c));
    }
}

void TQExport3::BeginExport() {
    BuildColumns();
    canceled_ = false;
    if (OnBeginExport) OnBeginExport();
}

void TQExport3::EndExport() {
    if (OnEndExport) OnEndExport();
}

void TQExport3::FillRow() {
    for (int i = 0; i < row_.Count(); ++i) {
        TQExportCol& col = row_[i];
        const TField& f = *columns_[col.ColumnIndex].Field;
        col.IsNull = f.IsNull();
        if (col.IsNull || f.DataType() == ftBytes || f.DataType() == ftVarBytes)
            col.Data = Formats.NullString();
        else if (f.DataType() == ftBoolean)
            col.Data = f.AsBoolean() ? Formats.BooleanTrue() : Formats.BooleanFalse();
        else
            col.Data = f.AsString();
        col.IsDefault = true;
        if (OnGetExportText) {
            std::string text = col.Data;
            OnGetExportText(i, text);
            if (text != col.Data) {
                col.Data = std::move(text);
                col.IsDefault = false;
            }
        }
    }
}

std::string TQExport3::GetColFormatted(int index) const {
    const TQExportCol& col = row_[index];
    if (!col.IsDefault) return col.Data;
    if (col.IsNull) return Formats.NullString();
    const TQExportColumn& c = columns_[col.ColumnIndex];
    return formatExportValue(c.ColType, col.Data, c.Format);
}

std::string TQExport3::GetColData(int index) const { return EscapeText(GetColFormatted(index)); }

std::string TQExport3::GetCaptionRow() {
    std::string out;
    for (int i = 0; i < columns_.Count(); ++i) out += GetColCaption(i);
    return out;
}

std::string TQExport3::GetDataRow() {
    std::string out;
    for (int i = 0; i < row_.Count(); ++i) out += GetColData(i);
    return out;
}

void TQExport3::CalcColWidths() {
    for (TQExportColumn& c : columns_)
        c.Width = std::max(c.Width, static_cast<int>(c.Caption.size()));
    const TBookmark mark = DataSet->GetBookmark();
    DataSet->First();
    for (int i = 0; i < SkipRecCount && !EndOfData(); ++i) DataSet->Next();
    for (int n = 0; !EndOfData() && (ExportRecCount <= 0 || n < ExportRecCount); ++n) {
        FillRow();
        for (int i = 0; i < row_.Count(); ++i) {
            TQExportColumn& c = columns_[row_[i].ColumnIndex];
            c.Width = std::max(c.Width, static_cast<int>(GetColData(i).size()));
        }
        if (OnFetchedRecord) OnFetchedRecord(n + 1);
        DataSet->Next();
    }
    if (!mark.empty()) DataSet->GotoBookmark(mark);
}

void TQExport3::RunLoop() {
    if (WritesCaptions()) WriteCaptionRow();
    if (GoToFirstRecord) DataSet->First();
    BeforeExport();
    for (int i = 0; i < SkipRecCount && !EndOfData(); ++i) {
        DataSet->Next();
        ++recordCounter_;
        if (OnSkippedRecord) OnSkippedRecord(recordCounter_);
    }
    int handled = 0;
    while (!EndOfData()) {
        if (ExportRecCount > 0 && handled >= ExportRecCount) break;
        if (canceled_) {
            bool continueExport = false;
            if (OnStopExport) OnStopExport(continueExport);
            if (!continueExport) {
                aborted_ = true;
                break;
            }
            canceled_ = false;
        }
        FillRow();
        bool accept = true;
        if (OnBeforeExportRow) OnBeforeExportRow(row_, accept);
        if (accept) {
            WriteDataRow();
            ++exportedRecords_;
            if (OnExportedRecord) OnExportedRecord(recordCounter_ + 1);
        }
        ++handled;
        if (CurrentRecordOnly) break;
        DataSet->Next();
        ++recordCounter_;
        std::this_thread::yield();
    }
    AfterExport();
}

void TQExport3::ExportToStream(std::iostream& stream) {
    recordCounter_ = 0;
    exportedRecords_ = 0;
    aborted_ = false;
    CheckSource();
    writer_ = CreateWriter(stream);
    ControlsOff controlsOff(*DataSet);
    BeginExport();
    if (NeedsAutoCalcColWidth()) CalcColWidths();
    try {
        RunLoop();
    } catch (...) {
        // The writer closes its document as far as it can; the first failure
        // is the one reported.
        try {
            EndExport();
        } catch (...) {
        }
        throw;
    }
    EndExport();
    stream.flush();
    if (!stream) throw EQExportError(std::string(messages::kWriteFailed));
}

}  // namespace kvarnis::qexport
