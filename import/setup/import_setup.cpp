#include "import/setup/import_setup.h"

#include "import/engine/qimport_xls.h"
#include "platform/os/code_page.h"

namespace kvarnis::import {

// Field names compare as the engine compares them: letter case ignored in the
// ANSI code page.
std::string ImportSetup::rangeTextOf(const std::string& field) const {
    for (const auto& [name, range] : Map)
        if (os::ansiEqualIgnoringCase(name, field)) return range;
    return {};
}

const TQImportFieldFormat* ImportSetup::fieldFormatOf(const std::string& field) const {
    for (const TQImportFieldFormat& format : FieldFormats)
        if (os::ansiEqualIgnoringCase(format.FieldName, field)) return &format;
    return nullptr;
}

void ImportSetup::setErrorLogFileNameByUser(std::string name) {
    ErrorLogFileName = std::move(name);
    ErrorLogFromTemplate = false;
}

void applySetup(const ImportSetup& setup, TQImport2XLS& engine) {
    engine.FileName = setup.FileName;
    engine.SkipFirstRows = setup.SkipRows;
    engine.SkipFirstCols = setup.SkipCols;
    engine.Map.clear();
    for (const auto& [field, range] : setup.Map)
        if (!range.empty()) engine.Map.push_back(field + "=" + range);
    engine.KeyColumns = setup.KeyColumns;
    engine.Formats = setup.Formats;
    engine.FieldFormats = setup.FieldFormats;
    engine.CommitAfterDone = setup.CommitAfterDone;
    engine.CommitRecCount = setup.CommitRecCount;
    engine.ImportRecCount = setup.ImportRecCount;
    engine.ErrorLog = setup.ErrorLog;
    engine.ErrorLogFileName = setup.ErrorLogFileName;
    engine.RewriteErrorLogFile = setup.RewriteErrorLogFile;
    engine.ShowErrorLog = setup.ShowErrorLog;
    engine.ImportMode = setup.ImportMode;
    engine.AddType = setup.AddType;
}

}  // namespace kvarnis::import
