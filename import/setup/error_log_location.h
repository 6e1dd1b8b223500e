#pragma once
// Where an import's error log is written.
//
// A name without a folder goes into the default log folder (the program's
// folder when it can be written, else the user's data folder); a name whose
// folder exists is used as it is; a name whose folder does not exist becomes
// the default log folder joined with the name's file part, so that an import
// never creates folders the user did not ask for.
//
// A name that came from a template file was chosen by whoever wrote the
// file, not by the user running the import, so it may only point into the
// program's folder or the user's data folder. It is normalised ("..", and
// symbolic links of the parts that exist, resolved) before that check; a name
// outside both becomes the default log folder joined with its file part. A
// name the user picked in a file dialog or typed on the command line is not
// restricted.

#include <filesystem>
#include <string>

#include "import/setup/import_setup.h"

namespace kvarnis::import {

struct ErrorLogFolders {
    std::filesystem::path defaultFolder;   // where names without a folder go
    std::filesystem::path programFolder;   // allowed for a template's names
    std::filesystem::path userDataFolder;  // allowed for a template's names
    std::filesystem::path workingFolder;   // what relative names are relative to
};

// The folders of this run: TQImport2::DefaultLogFolder(), the executable's
// folder, the user's data folder and the current folder.
ErrorLogFolders currentErrorLogFolders();

// The path the log of `name` is written to; empty for an empty name (no log).
std::filesystem::path errorLogLocation(const std::string& name, bool fromTemplate, const ErrorLogFolders& folders);
// The same with the folders of this run.
std::filesystem::path errorLogLocation(const std::string& name, bool fromTemplate);
// The log of a setup: its ErrorLogFileName, restricted when it is a template's.
std::filesystem::path errorLogLocation(const ImportSetup& setup);


}  // namespace kvarnis::import
