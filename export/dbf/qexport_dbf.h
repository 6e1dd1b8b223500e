#pragma once
// TQExport3DBF: a dBASE III table file, with a memo file (".dbt", the same
// name with that extension) when memo or blob columns are exported. The
// layouts are in dbf_layout.h and dbt_memo_file.h, the field of each column
// in dbf_field_types.h, the text of each value in dbf_field_text.h, the
// field names in dbf_field_names.h.
//
// A run: BeginExport builds the fields (names, types, offsets), creates the
// memo file when a column needs one, and writes the header (record count 0
// for now), the descriptors and 0x0D. Each record: the deletion byte ' ',
// then every field; a memo that is not empty goes to the memo file, however
// long (its end is marked, so no length limits it), and its field holds the
// first block number; an empty memo field is 10 blanks.
// EndExport writes 0x1A, puts the record count into the header and the next
// free block into the memo file's header. Written with no captions, header
// or footer lines.
//
// Values are the fields' raw texts (TQExport3::FillRow), not the display
// formats: while the run lasts the process-wide decimal separator is "."
// (restored at its end), so that a float field's own text is "1234.5".
// A null field is an empty field of every type: NullValue (the row's text
// of a null field, Formats.NullString, "null" here) never reaches the file,
// and a real text "null" is written as it is.
//
// The language driver byte names the ANSI code page of the texts (0xC9 for
// windows-1251), so that readers decode the Cyrillic texts without being told.
//
// Execute writes both files beside their names and puts them in place only
// when the run went through (replacing_file.h): a cancelled or failed run
// leaves neither under the names.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "export/dbf/dbf_layout.h"
#include "export/dbf/dbt_memo_file.h"
#include "export/engine/qexport_text.h"
#include "export/engine/replacing_file.h"
#include "platform/os/date_time_format.h"
#include "platform/os/regional_settings.h"

namespace kvarnis::qexport {

class TQExport3DBF : public TQExport3Text {
  public:
    TQExport3DBF();
    ~TQExport3DBF() override;

    // "NAME=size,decimals" for float and currency columns.
    TNameValueList ColumnsPrecision;
    int DefaultFloatSize = 15;
    int DefaultFloatDecimal = 4;
    // The text of a null field in the row: Formats.NullString under another name.
    const std::string& NullValue() const { return Formats.NullString(); }
    void SetNullValue(std::string value) { Formats.SetNullString(std::move(value)); }
    // The date written into the header; the local date by default.
    std::function<os::DateTimeParts()> Today = os::localNow;

    void Execute() override;
    // The memo file the last Execute wrote; empty when it wrote none.
    const std::filesystem::path& MemoFile() const { return memoTarget_; }
    // The fields of the last run as written.
    const std::vector<dbf::DbfField>& Fields() const { return fields_; }

    // The memo file's name for a table file: the same with ".dbt".
    static std::filesystem::path MemoFileFor(const std::filesystem::path& table);

    // Memo contents longer than this are not written (the field is blank).

  protected:
    void BeginExport() override;
    void EndExport() override;
    void WriteDataRow() override;

  private:
    bool HasMemoColumns() const;

    std::vector<dbf::DbfField> fields_;
    std::uint32_t records_ = 0;
    // Set by Execute: where a memo file would go (empty when exporting to a
    // stream of the caller's, which has no memo file).
    std::filesystem::path memoPlanned_;
    std::filesystem::path memoTarget_;
    std::unique_ptr<ReplacingFile> memoOutput_;
    std::fstream memoStream_;
    std::unique_ptr<dbf::DbtMemoFile> memo_;
    std::optional<os::RegionalSettings> savedSettings_;
};

}  // namespace kvarnis::qexport
