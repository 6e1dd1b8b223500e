#pragma once
// ImportSetup: everything the import wizard's window holds for one import and
// what a template file (.imp) saves of it: the source file, the field ranges,
// the skip counts, the base formats and the field formats, the run options,
// the mode and the key columns. Qt-free, so that the command line reads the
// same templates and runs the same imports as the window.
//
// Texts (field names, range texts, formats) are in the engine's ANSI code
// page, as the import engine takes them; file names are file-system paths.

#include <string>
#include <utility>
#include <vector>

#include "import/engine/import_formats.h"
#include "import/engine/qimport.h"

namespace kvarnis::import {

class TQImport2XLS;

// The source kinds of the wizard; this program imports spreadsheets only.
enum TAllowedImport { aiXLS, aiDBF, aiXML, aiTXT, aiCSV };

struct ImportSetup {
    // --- Source page ---------------------------------------------------------
    TAllowedImport ImportType = aiXLS;
    std::string FileName;
    bool GoToLastPage = false;
    bool AutoSaveTemplate = false;

    // --- Spreadsheet page ------------------------------------------------------
    // One entry per destination field that has ranges: field name, range text
    // ("[Sheet]A2-A20;B5;").
    std::vector<std::pair<std::string, std::string>> Map;
    int SkipCols = 0;
    int SkipRows = 0;

    // --- Formats page ------------------------------------------------------------
    TQImportFormats Formats;
    // One entry per destination field (those without any setting may be absent).
    std::vector<TQImportFieldFormat> FieldFormats;

    // --- Options page ------------------------------------------------------------
    bool CommitAfterDone = true;
    int CommitRecCount = 100;
    int ImportRecCount = 0;   // 0 = all records
    bool CloseAfterImport = false;
    bool ErrorLog = false;
    std::string ErrorLogFileName = "error.log";
    // The name came from a template file rather than from the user (a file
    // dialog, a typed name): such a name may only point into the program's
    // folder or the user's data folder (error_log_location.h).
    bool ErrorLogFromTemplate = false;
    bool RewriteErrorLogFile = true;
    bool ShowErrorLog = false;
    TQImportMode ImportMode = qimInsertAll;
    TQImportAddType AddType = qatAppend;
    std::vector<std::string> KeyColumns;

    // The range text of a field; "" when it has none.
    std::string rangeTextOf(const std::string& field) const;
    // The field format of a field; nullptr when it has none.
    const TQImportFieldFormat* fieldFormatOf(const std::string& field) const;
    // The user picked or typed the error log's name: it is no longer a
    // template's.
    void setErrorLogFileNameByUser(std::string name);
};

// Copies a setup into the spreadsheet engine (everything but the destination
// table and the error log's folder rule, which the caller settles).
void applySetup(const ImportSetup& setup, TQImport2XLS& engine);

}  // namespace kvarnis::import
