#pragma once
// TQExport3: the export engine. It walks the records of a dataset and hands
// each one, as a row of texts, to a format writer: a subclass that overrides
// the virtual steps below and writes through a TQExportWriter bound to the
// output stream.
//
// Class tree (format writers in export/text, export/xls, export/dbf, ...):
//   TQExport3                      engine and dataset source (this file)
//     TQExport3Text                writes a file: FileName, ShowFile, PrintFile (qexport_text.h)
//       TQExport3AdvancedText      adds Header and Footer lines
//         TQExport3FormatText      adds AllowCaptions; parent of TQExport3ASCII,
//                                  TQExport3RTF (export/text) and TQExport3XLS (export/xls)
//
// A run (ExportToStream; a file writer's Execute creates the stream first):
//   1. the record counter is reset; the source must be set, open and, unless
//      ExportEmpty, not empty (EQExportError), and every ExportedFields name
//      a field of it (the dataset's error) -- all before anything is written;
//   2. the dataset's controls are disabled (enabled again whatever happens);
//   3. CreateWriter, then BeginExport: the base builds the columns and the
//      row, clears the cancel flag and raises OnBeginExport; a writer then
//      writes its document start and the Header lines;
//   4. NeedsAutoCalcColWidth(): one extra pass measures the column widths
//      (captions, then the formatted texts of the records that will be
//      exported; OnFetchedRecord per record; the current record is kept);
//   5. guarded so that EndExport always follows:
//        WritesCaptions() -> WriteCaptionRow; GoToFirstRecord -> First;
//        BeforeExport; SkipRecCount records skipped [OnSkippedRecord];
//        while !EndOfData(): stop after ExportRecCount handled records (when
//          above 0), or when Abort was called and OnStopExport does not let
//          the run go on; FillRow [OnGetExportText per column];
//          [OnBeforeExportRow accept]; accepted -> WriteDataRow [OnExportedRecord];
//          CurrentRecordOnly -> stop; Next; count; yield the time slice;
//        AfterExport; then EndExport (a writer writes the Footer lines and its
//        document end, then calls the base, which raises OnEndExport).
//      A failure in step 5 skips AfterExport but still runs EndExport and
//      then passes on; a cancelled run still runs AfterExport and EndExport,
//      so a stream stays well formed. File writers write beside the file's
//      name and take it only when the run went through (replacing_file.h):
//      a cancelled or failed export leaves no half file under it.
//
// The virtual steps, in the order the system knows them:
//   CreateWriter (the writer class), BeginExport, BeforeExport, AfterExport,
//   EndExport, EndOfData, GetCaptionRow, WriteCaptionRow, FillRow,
//   GetDataRow, WriteDataRow, GetColCaption, GetColData,
//   GetSpecialCharacters, SaveOptions, LoadOptions, Execute, Abort,
//   EscapeText, ShowResult, GetShowedFileName, GetPrintedFileName;
//   and the questions NeedsAutoCalcColWidth, UsesColumnsAlign, WritesCaptions.
// An override of BeginExport calls the base first; one of EndExport calls it last.
//
// Columns (BuildColumns): ExportedFields names the fields in output order
// (a missing name is the dataset's own error; an invisible field is left out
// with OnlyVisibleFields); empty, every field but blobs and memos (and, with
// OnlyVisibleFields, invisible ones). Per column: the type's format from
// Formats, replaced by the UserFormats entry of the column's name; caption
// from Captions, else the field's display label; width from ColumnsWidth
// (0 when not a number), else the field's display width; alignment, for
// writers with UsesColumnsAlign, from the first letter of the ColumnsAlign
// entry ("C" centre, "R" right, anything else left), else right for the
// integer, float and currency classes, centre for booleans, left otherwise;
// length from ColumnsLength, else the field size.
//
// Values: GetColData(i) is the formatted text (value_format.h) passed through
// EscapeText; a null field gives NullString (escaped); a text replaced by
// OnGetExportText is escaped only, never formatted.
//
// Texts (values, captions, formats, list entries, Header and Footer) are in
// the engine's ANSI code page; error messages are UTF-8. Single-threaded.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "export/engine/export_columns.h"
#include "export/engine/export_error.h"
#include "export/engine/export_formats.h"
#include "export/engine/export_row.h"
#include "export/engine/export_writer.h"
#include "export/engine/name_value_list.h"
#include "export/engine/text_measure.h"
#include "platform/dataset/dataset.h"

namespace kvarnis::qexport {

class TQExport3 {
  public:
    TQExport3();
    virtual ~TQExport3();
    TQExport3(const TQExport3&) = delete;
    TQExport3& operator=(const TQExport3&) = delete;

    // --- Settings ----------------------------------------------------------------
    dataset::TDataSet* DataSet = nullptr;
    std::vector<std::string> ExportedFields;  // output order; empty = all but blobs
    bool CurrentRecordOnly = false;
    bool GoToFirstRecord = true;
    int ExportRecCount = 0;  // 0 = no limit
    int SkipRecCount = 0;
    bool OnlyVisibleFields = false;
    int CaptionRow = -1;     // for writers that place the captions on a given row
    bool ExportEmpty = true;
    TQExportFormats Formats;
    // Name=value lists keyed by field name; a writer uses those it publishes.
    TNameValueList UserFormats, Captions, ColumnsWidth, ColumnsAlign, ColumnsLength;
    // The measure for column widths in pixels; nullptr = defaultTextMeasure().
    const TextMeasure* Measure = nullptr;

    // --- Events --------------------------------------------------------------------
    std::function<void()> OnStartExport, OnBeginExport, OnEndExport;
    std::function<void(int recordNo)> OnSkippedRecord, OnExportedRecord, OnFetchedRecord;
    // Asked before the next record after Abort(); set continueExport to go on.
    std::function<void(bool& continueExport)> OnStopExport;
    std::function<void(int columnIndex, std::string& text)> OnGetExportText;
    std::function<void(TQExportRow& row, bool& accept)> OnBeforeExportRow;

    // --- Running -------------------------------------------------------------------
    virtual void Execute() = 0;
    // Asks the running export to stop before its next record.
    virtual void Abort() { canceled_ = true; }
    // Runs one export into `stream` (the steps above). Writers that create
    // their own stream call it from Execute.
    void ExportToStream(std::iostream& stream);

    // --- State of the last run -------------------------------------------------------
    // Records passed so far in the walk: skipped and handled.
    int RecordCounter() const { return recordCounter_; }
    // Records written as data rows.
    int ExportedRecords() const { return exportedRecords_; }
    // The run ended because of Abort.
    bool Aborted() const { return aborted_; }
    const TQExportColumns& Columns() const { return columns_; }
    const TQExportRow& Row() const { return row_; }

    // Name of the source kind in messages.
    static constexpr const char* kSourceKind = "DataSet";

    // An options text of the writer (not used by this system).
    virtual std::string SaveOptions() const { return {}; }
    virtual void LoadOptions(const std::string&) {}

  protected:
    // --- The writer's steps --------------------------------------------------------------
    virtual std::unique_ptr<TQExportWriter> CreateWriter(std::iostream& stream);
    virtual void BeginExport();
    virtual void BeforeExport() {}
    virtual void AfterExport() {}
    virtual void EndExport();
    virtual bool EndOfData() const { return DataSet->Eof(); }
    // Concatenations of the captions / the formatted values.
    virtual std::string GetCaptionRow();
    virtual void WriteCaptionRow() { Writer().WriteLn(GetCaptionRow()); }
    virtual void FillRow();
    virtual std::string GetDataRow();
    virtual void WriteDataRow() { Writer().WriteLn(GetDataRow()); }
    virtual std::string GetColCaption(int index) const { return columns_[index].Caption; }
    // The formatted, escaped value of column `index` of the current row.
    virtual std::string GetColData(int index) const;
    // The characters EscapeText changes (none by default).
    virtual std::string GetSpecialCharacters() const { return {}; }
    virtual std::string EscapeText(std::string_view text) const { return std::string(text); }
    virtual void ShowResult() {}
    virtual std::string GetShowedFileName() const { return {}; }
    virtual std::string GetPrintedFileName() const { return {}; }

    // --- Questions the run asks the writer ---------------------------------------------
    virtual bool NeedsAutoCalcColWidth() const { return false; }
    // Whether the writer publishes ColumnsAlign (alignment defaults by type then).
    virtual bool UsesColumnsAlign() const { return false; }
    virtual bool WritesCaptions() const { return false; }

    // --- Services for writers ---------------------------------------------------------------
    TQExportWriter& Writer() { return *writer_; }
    TQExportColumns& MutableColumns() { return columns_; }
    TQExportRow& MutableRow() { return row_; }
    // The raw text of column `index` of the current row (Data of the row).
    const std::string& GetColText(int index) const { return row_[index].Data; }
    // The formatted value without escaping.
    std::string GetColFormatted(int index) const;
    const TextMeasure& MeasureInUse() const { return Measure ? *Measure : defaultTextMeasure(); }
    bool Canceled() const { return canceled_; }
    // The source checks of step 1 (EQExportError); file writers run them
    // before they create their file.
    void CheckSource() const;
    // Steps 2 and 4 of the columns: builds the columns and an empty row.
    void BuildColumns();
    void CalcColWidths();

  private:
    void RunLoop();

    TQExportColumns columns_;
    TQExportRow row_{columns_, Formats};
    std::unique_ptr<TQExportWriter> writer_;
    int recordCounter_ = 0;
    int exportedRecords_ = 0;
    bool canceled_ = false;
    bool aborted_ = false;
};

}  // namespace kvarnis::qexport
