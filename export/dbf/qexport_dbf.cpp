#include "export/dbf/qexport_dbf.h"

#include <cerrno>
#include <cstring>

#include "export/dbf/dbf_field_names.h"
#include "export/dbf/dbf_field_text.h"
#include "export/dbf/dbf_field_types.h"
#include "platform/os/code_page.h"

namespace kvarnis::qexport {

namespace fs = std::filesystem;
using namespace dbf;

TQExport3DBF::TQExport3DBF() { SetNullValue("null"); }

TQExport3DBF::~TQExport3DBF() = default;

fs::path TQExport3DBF::MemoFileFor(const fs::path& table) {
    fs::path memo = table;
    return memo.replace_extension(".dbt");
}

bool TQExport3DBF::HasMemoColumns() const {
    for (const TQExportColumn& c : Columns())
        if (c.IsMemo || c.IsBlob) return true;
    return false;
}

void TQExport3DBF::Execute() {
    if (OnStartExport) OnStartExport();
    CheckSource();
    const fs::path file = PrepareOutputPath();
    SetOutputFile(file);
    memoTarget_.clear();
    memoPlanned_ = MemoFileFor(file);
    ReplacingFile output(file);
    struct Cleanup {
        TQExport3DBF& self;
        ~Cleanup() {
            self.memo_.reset();
            if (self.memoStream_.is_open()) self.memoStream_.close();
            self.memoOutput_.reset();  // removes an uncommitted memo file
            self.memoPlanned_.clear();
        }
    } cleanup{*this};
    {
        std::fstream out(output.writingPath(), std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
        if (!out)
            throw EQExportError(formatMessage(messages::kCreateFailed, {file.string(), std::strerror(errno)}));
        ExportToStream(out);
        out.close();
        if (!out) throw EQExportError(std::string(messages::kWriteFailed));
    }
    if (memoStream_.is_open()) {
        memoStream_.close();
        if (!memoStream_) throw EQExportError(std::string(messages::kWriteFailed));
    }
    // A cancelled run leaves nothing under either name.
    if (Aborted()) return;
    if (memoOutput_) {
        memoOutput_->commit();
        memoTarget_ = memoPlanned_;
    }
    output.commit();
    ShowResult();
}

void TQExport3DBF::BeginExport() {
    TQExport3Text::BeginExport();
    records_ = 0;
    fields_.clear();
    DbfFieldNames names;
    const FloatPrecision defaults{DefaultFloatSize, DefaultFloatDecimal};
    for (const TQExportColumn& c : Columns()) {
        DbfField f = fieldForColumn(c, ColumnsPrecision, defaults);
        f.name = names.Make(c.Name);
        fields_.push_back(std::move(f));
    }
    const int recordLength = layOutFields(fields_);

    // The memo file is made first, so that a table never names one that is not there.
    memo_.reset();
    if (HasMemoColumns() && !memoPlanned_.empty()) {
        memoOutput_ = std::make_unique<ReplacingFile>(memoPlanned_);
        memoStream_.open(memoOutput_->writingPath(), std::ios::out | std::ios::binary | std::ios::trunc);
        if (!memoStream_)
            throw EQExportError(
                formatMessage(messages::kCreateFailed, {memoPlanned_.string(), std::strerror(errno)}));
        memo_ = std::make_unique<DbtMemoFile>(memoStream_);
    }

    const os::DateTimeParts today = Today ? Today() : os::localNow();
    Writer().Write(tableHeader(memo_ != nullptr, {today.year, today.month, today.day}, 0,
                               static_cast<int>(fields_.size()), recordLength,
                               languageDriverFor(os::ansiCodePage())));
    for (const DbfField& f : fields_) Writer().Write(fieldDescriptor(f));
    Writer().Write(std::string(1, kDescriptorsEnd));

    // Last, so that EndExport (which always follows from here on) restores it.
    os::RegionalSettings dotted = os::regionalSettings();
    savedSettings_ = dotted;
    dotted.decimalSeparator = '.';
    os::setRegionalSettings(dotted);
}

void TQExport3DBF::WriteDataRow() {
    std::string record(1, kRecordNotDeleted);
    for (int i = 0; i < Row().Count(); ++i) {
        const TQExportCol& col = Row()[i];
        const DbfField& f = fields_[static_cast<std::size_t>(col.ColumnIndex)];
        const TQExportColumn& c = Columns()[col.ColumnIndex];
        const bool empty = col.IsNull && col.IsDefault;
        const std::string_view text = empty ? std::string_view() : std::string_view(col.Data);
        if (f.type == 'M') {
            if (memo_ && !text.empty()) {
                const std::string block = std::to_string(memo_->Add(text));
                record += std::string(kMemoFieldLength - block.size(), ' ') + block;
            } else {
                record += std::string(kMemoFieldLength, ' ');
            }
            continue;
        }
        record += fieldText(f, c.ColType, text);
    }
    Writer().Write(record);
    ++records_;
}

void TQExport3DBF::EndExport() {
    if (savedSettings_) {
        os::setRegionalSettings(*savedSettings_);
        savedSettings_.reset();
    }
    Writer().Write(std::string(1, kEndOfFile));
    std::iostream& s = Writer().Stream();
    const std::streampos end = s.tellp();
    s.seekp(kRecordCountOffset);
    const std::string count = uint32Bytes(records_);
    s.write(count.data(), static_cast<std::streamsize>(count.size()));
    s.seekp(end);
    if (memo_) memo_->Finish();
    TQExport3Text::EndExport();
}

}  // namespace kvarnis::qexport
