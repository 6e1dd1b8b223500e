#pragma once
// TQImport2: the import engine. It copies the rows of a source into a
// destination dataset: the Map names the destination fields and where each
// takes its value in the source, Formats and FieldFormats say how source texts
// become values, ImportMode what a row does to the table (insert, update,
// delete by the key columns), and the events let a caller follow and steer the
// run. A source (TQImport2XLS) derives from it and supplies the rows.
//
// Execute, step by step (events in brackets):
//   checks (EQImportError; nothing is touched yet), the source opens and reads
//   its whole file (its errors, e.g. ExlsFileError, end the run before any row),
//   then, guarded so that the finish always runs:
//   preparation (import row, generators, log file, controls disabled)
//   [OnBeforeImport]
//   per source row: fill the row [OnImportRowComplete]; a pending cancel asks
//     [OnImportCancel]; the mode's work with [OnDestinationLocate] [OnBeforePost],
//     post [OnAfterPost] [OnImportRecord] -- or, when the row fails, cancel of
//     the pending change [OnImportError]; conversion troubles of single fields
//     [OnImportErrorAdv]; every CommitRecCount rows [OnNeedCommit]
//   the closing [OnNeedCommit]  [OnAfterImport]  finish (log closed, controls on).
//
// Conventions: the run holds its number and date conventions (Formats) itself
// and converts every text with them, cell texts of the source included; the
// process-wide regional settings are never replaced, so other code that
// formats numbers or dates during an import is not affected.
//
// Texts: values, Map lines, field names and the texts of Formats and
// FieldFormats are in the engine's ANSI code page. Messages of EQImportError,
// the error list and the log file are UTF-8.
//
// Not thread-safe; everything runs on the caller's thread. Between rows the
// loop calls ProcessMessages so that a user interface can repaint and call
// Cancel().

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "import/engine/import_formats.h"
#include "platform/dataset/dataset.h"

namespace kvarnis::import {

class EQImportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum TQImportMode { qimInsertAll, qimInsertNew, qimUpdate, qimUpdateOrInsert, qimDelete, qimDeleteOrInsert };
enum TQImportAddType { qatAppend, qatInsert };
enum TQImportRowState { qrsNone, qrsInserted, qrsEdited, qrsDeleted };

// One column of the import row: a destination field and its current text.
struct TQImportCol {
    std::string Name;       // destination field name, trimmed
    std::string Value;      // ANSI
    int ColumnIndex = -1;   // index of the destination field
    int MapIndex = -1;      // the Map line it is read from; -1 for a generated or constant column
    bool IsAsIs = false;
};

class TQImportRow {
  public:
    std::vector<TQImportCol>& Cols() { return cols_; }
    const std::vector<TQImportCol>& Cols() const { return cols_; }
    // The column of that name, letter case ignored; nullptr when absent.
    TQImportCol* ColByName(std::string_view name);
    const TQImportCol* ColByName(std::string_view name) const;
    TQImportCol& Add(TQImportCol col);
    void Clear() { cols_.clear(); }

  private:
    std::vector<TQImportCol> cols_;
};

struct TQImportGenerator {
    std::string FieldName;
    std::int64_t Value = 0;
    std::int64_t Step = 0;
    std::int64_t Next() { return Value += Step; }
};

class TQImport2 {
  public:
    TQImport2();
    virtual ~TQImport2();
    TQImport2(const TQImport2&) = delete;
    TQImport2& operator=(const TQImport2&) = delete;

    // --- Settings ------------------------------------------------------------
    dataset::TDataSet* DataSet = nullptr;
    // "FIELD=source address" lines.
    std::vector<std::string> Map;
    TQImportFormats Formats;
    std::vector<TQImportFieldFormat> FieldFormats;
    TQImportMode ImportMode = qimInsertAll;
    std::vector<std::string> KeyColumns;
    TQImportAddType AddType = qatInsert;
    bool AllowDuplicates = true;
    int ImportRecCount = 0;        // at most this many source rows; 0 = all
    int CommitRecCount = 100;      // OnNeedCommit every this many rows; 0 = none
    bool CommitAfterDone = true;   // one OnNeedCommit at the end instead
    bool ErrorLog = false;
    std::string ErrorLogFileName = "error.log";
    bool RewriteErrorLogFile = true;
    bool ShowErrorLog = false;

    // --- Events ----------------------------------------------------------------
    std::function<void()> OnBeforeImport, OnAfterImport;
    std::function<void()> OnImportRecord;                           // after each processed row
    std::function<void(const std::string& line)> OnImportError;     // a row failed (its error line)
    std::function<void(const std::string& line)> OnImportErrorAdv;  // a field failed to convert
    std::function<void()> OnNeedCommit;
    // Asked before the next row after Cancel(); set continueImport to go on.
    std::function<void(bool& continueImport)> OnImportCancel;
    std::function<void(TQImportRow& row, bool& accept)> OnBeforePost;
    std::function<void(TQImportRow& row)> OnAfterPost;
    std::function<void(TQImportRow& row)> OnImportRowComplete;
    // May change the search before it runs: the key field names (";"-joined)
    // and the values to look for.
    std::function<void(const std::vector<std::string>& keyColumns, TQImportRow& row, std::string& keyFields,
                       std::vector<dataset::TFieldValue>& keyValues)>
        OnDestinationLocate;
    // Called once per row so that a user interface stays responsive.
    std::function<void()> ProcessMessages;
    // Opens the written log for ShowErrorLog; the default starts xdg-open.
    std::function<void(const std::filesystem::path&)> OpenLogFile;

    // --- Running ---------------------------------------------------------------
    // Runs one import; true when the checks passed and the run went through
    // (a stop by Cancel included). Setting checks throw EQImportError.
    bool Execute();
    // Asks the running import to stop before its next row.
    void Cancel() { canceled_ = true; }
    bool Canceled() const { return canceled_; }

    // --- Results -----------------------------------------------------------------
    int ImportedRecs() const { return importedRecs_; }
    int ErrorCount() const { return static_cast<int>(errors_.size()); }
    const std::vector<std::string>& Errors() const { return errors_; }
    // Expected number of source rows (for progress), known after the source opened.
    int TotalRecCount() const { return totalRecCount_; }
    // The log file the last run wrote; empty without one.
    const std::filesystem::path& ErrorLogPath() const { return logPath_; }
    TQImportRowState RowState() const { return rowState_; }
    // Where a log name without a folder goes: the program's folder when it can
    // be written, else the user's data folder.
    static std::filesystem::path DefaultLogFolder();
    // The user's data folder of the program ($XDG_DATA_HOME/Kvarnis).
    static std::filesystem::path UserDataFolder();

  protected:
    // --- The source ---------------------------------------------------------------
    // Checks of the source's own settings (file name, file present), after the
    // destination's check. Throw EQImportError.
    virtual void CheckSource() {}
    // Opens and reads the source; sets the expected row count through
    // SetTotalRecCount. Nothing is written before it returns.
    virtual void PrepareSource() {}
    virtual void StartSource() {}
    virtual bool SourceEof() const = 0;
    // Text of Map line `mapIndex` at the current source row (ANSI, as read).
    virtual std::string SourceText(int mapIndex) const = 0;
    virtual void NextSourceRow() = 0;
    // Rows the source skips before the first one (added to the log's row numbers).
    virtual int SkippedRows() const { return 0; }
    virtual void FinishSource() {}

    void SetTotalRecCount(int count) { totalRecCount_ = count; }
    // Map line i split at its first "=": name trimmed.
    static std::string MapName(const std::string& line);
    static std::string MapValue(const std::string& line);
    // The settings the run reads texts with.
    const os::RegionalSettings& RunSettings() const { return runSettings_; }

  private:
    void CheckProperties();
    void Prepare();
    void RowLoop();
    void FillRow();
    void ProcessRow();
    void Finish();
    bool FindKey();
    bool IsDuplicate();
    bool Accept();
    void AddRecord();
    void WriteFieldsAndPost();
    void RowError(const std::string& message);
    void FieldError(const std::string& message);
    void CommitCheck();
    std::vector<dataset::TFieldValue> SearchValues(const std::vector<std::string>& names);
    std::string StampNow() const;
    void WriteLog(const std::string& line);
    const TQImportFieldFormat* FieldFormatFor(std::string_view name) const;

    TQImportRow row_;
    std::vector<TQImportGenerator> generators_;
    std::vector<std::string> duplicateColumns_;
    std::vector<std::string> errors_;
    os::RegionalSettings runSettings_;
    std::ofstream log_;
    std::filesystem::path logPath_;
    int sourceRowNo_ = 1;
    int importedRecs_ = 0;
    int totalRecCount_ = 0;
    int lastCommitTotal_ = 0;
    bool canceled_ = false;
    bool stopped_ = false;
    bool controlsDisabled_ = false;
    TQImportRowState rowState_ = qrsNone;
};

}  // namespace kvarnis::import
