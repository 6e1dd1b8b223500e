#pragma once
// TADO_QExport3Access: exports the records into a table of a new Microsoft
// Access (Jet 4, .mdb) database, written by this program's own Jet writer
// (jet_database.h) instead of a data-access layer.
//
// Execute: OnStartExport; the source checks; DatabaseName must be set; the
// table name must be a valid Jet name (jet_names.h). A database that does
// not exist is created with AutoCreateDatabase ("Could not find file" else)
// and gets the table with AutoCreateTable (the Jet engine's "cannot find
// the input table" else). An existing database is not opened yet: the run
// fails with a message that says so and leaves the file alone.
//
// Columns: each column's caption is the column name, "FIELD<n>" with the
// column's index when the caption is empty; names must be valid and unique.
// Types by the engine's class: integer and 64-bit integer Long Integer;
// float Double; currency Currency; string Text of the column's length when
// it is neither memo nor blob and the length is below 256, else Memo;
// boolean Yes/No; date, time and date-time Date/Time; unknown Memo.
//
// Values: each column's raw text (TQExport3::GetColText); NullString or an
// empty text is null. Engine texts of typed fields take the field's own
// value (no text round trip); a text replaced by OnGetExportText is read:
// integers and numbers with "." or "," as the decimal separator, dates as
// yyyy-mm-dd or dd.mm.yyyy with an optional hh:nn[:ss], booleans as
// BooleanTrue / BooleanFalse, "true", "false", "-1", "1", "0" (other texts
// are No). A text that cannot be read is the Jet error "Data type mismatch";
// an integer beyond 32 bits "Numeric field overflow"; a text longer than its
// column "The field is too small". Such an error stops the export and no
// file is written: the database appears only when the whole run went through,
// and a cancelled run, like a cancelled file export, leaves no file.
//
// DatabaseName is a UTF-8 path; TableName, captions and values are ANSI.
// Password is the password of an existing database; a new one has none.
// ShowFile and PrintFile call OnShowFile / OnPrintFile with the database.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "export/engine/qexport.h"

namespace kvarnis::mdb {
class JetDatabaseBuilder;
}

namespace kvarnis::qexport {

class TADO_QExport3Access : public TQExport3 {
  public:
    TADO_QExport3Access();
    ~TADO_QExport3Access() override;

    std::string DatabaseName;
    std::string TableName = "ExportResult";
    std::string Password;
    bool AutoCreateDatabase = true;
    bool AutoCreateTable = true;
    bool ShowFile = false;
    bool PrintFile = false;
    std::function<void(const std::filesystem::path& file)> OnShowFile, OnPrintFile;

    void Execute() override;

  protected:
    void BeginExport() override;
    void WriteDataRow() override;
    void WriteCaptionRow() override {}

  private:
    std::unique_ptr<mdb::JetDatabaseBuilder> db_;
    std::u16string table_;
};

}  // namespace kvarnis::qexport
