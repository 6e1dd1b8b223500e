#pragma once
// The import wizard's template file (".imp"): an INI file that keeps an
// ImportSetup for the next import of the same kind of workbook. The file is
// UTF-8; the setup's texts are ANSI and are converted on the way.
//
// Sections: FIRST_STEP (source kind, file, the two template options),
// XLS_MAP (field = range text), XLS_OPTIONS (skip counts), BASE_FORMATS,
// BOOLEAN_TRUE / BOOLEAN_FALSE / NULL_VALUES (one key per list line),
// DATA_FORMATS_<FIELD> and REPLACEMENTS_<FIELD>_<i> (field names in
// capitals), LAST_STEP (run options, mode, add type) and KeyColumns.
// Booleans are written as 0 and 1, enumerations as their ordinals.
//
// A file that cannot be read or written raises EQImportError with a UTF-8
// message naming the file.

#include <filesystem>
#include <string>
#include <vector>

#include "import/setup/import_setup.h"

namespace kvarnis::import {

// Writes `setup` to `file`, replacing whatever the file held.
// destinationFields: the destination table's fields in order (ANSI); a field
// format is saved for each of them that has one.
void saveImportTemplate(const ImportSetup& setup, const std::vector<std::string>& destinationFields,
                        const std::filesystem::path& file);

// The component's own properties that block reading an option (it is read
// only while the property is false).
struct TemplateLoadGuards {
    bool GoToLastPage = false, AutoSaveTemplate = false, CommitAfterDone = false, CloseAfterImport = false,
         RewriteErrorLogFile = false, ShowErrorLog = false;
};

// Reads `file` into `setup`. A missing key keeps the setup's value (a missing
// ShowErrorLog reads as true); the map, the three value lists, the field
// formats and the key columns are replaced by the file's. An error log name
// read from the file is marked as the template's (ErrorLogFromTemplate).
// The field names of the field formats are taken from the file's map, key
// columns or the setup's former field formats when one matches, else in the
// capitals the file keeps them in; the engine compares them ignoring case.
void loadImportTemplate(const std::filesystem::path& file, ImportSetup& setup,
                        const TemplateLoadGuards& guards = {});

// The same, reading the field formats of `destinationFields` only (as the
// wizard does for its table), with their own spelling.
void loadImportTemplate(const std::filesystem::path& file, ImportSetup& setup,
                        const std::vector<std::string>& destinationFields,
                        const TemplateLoadGuards& guards = {});

}  // namespace kvarnis::import
