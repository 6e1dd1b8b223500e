// Where the error log goes: names without a folder, with an existing or a
// missing folder, and the names of a template that try to leave the
// program's folder and the user's data folder ("..", absolute paths, a
// symbolic link, a folder whose name only starts like the program's), next
// to the same names chosen by the user, which are kept.

#include "import/setup/error_log_location.h"

#include <gtest/gtest.h>

#include "import/engine/qimport.h"
#include "import/setup/setup_test_folder.h"

namespace kvarnis::import {
namespace {

namespace fs = std::filesystem;
using testing::SetupTestFolder;

TEST(ErrorLogLocation, PlacesNamesAndKeepsTemplateNamesInTheirFolders) {
    SetupTestFolder dir;
    const fs::path root = dir.path();
    const fs::path prog = root / "prog", data = root / "data";
    for (const char* sub : {"prog/logs", "prog2", "data", "elsewhere", "etc", "w/a"})
        fs::create_directories(root / sub);
    fs::create_directory_symlink(root / "elsewhere", prog / "link");
    const ErrorLogFolders folders{prog, prog, data, root / "w" / "a"};

    struct Case {
        std::string name;
        bool fromTemplate;
        fs::path expected;
    };
    const std::string missing = (root / "нет" / "sub" / "err.log").string();
    const Case cases[] = {
        {"", false, {}},
        {"err.log", false, prog / "err.log"},
        {"err.log", true, prog / "err.log"},
        // A missing folder is not created: the file part goes to the default folder.
        {missing, false, prog / "err.log"},
        {missing, true, prog / "err.log"},
        {(prog / "logs/x.log").string(), false, prog / "logs/x.log"},
        {(prog / "logs/x.log").string(), true, prog / "logs/x.log"},
        {(data / "x.log").string(), true, data / "x.log"},
        {"../../prog/logs/x.log", true, prog / "logs/x.log"},
        // Out of the allowed folders: the user's choice stands, a template's does not.
        {"../../etc/x.log", false, root / "w/a/../../etc/x.log"},
        {"../../etc/x.log", true, prog / "x.log"},
        {(root / "elsewhere/x.log").string(), false, root / "elsewhere/x.log"},
        {(root / "elsewhere/x.log").string(), true, prog / "x.log"},
        {(prog / "link/x.log").string(), false, prog / "link/x.log"},
        {(prog / "link/x.log").string(), true, prog / "x.log"},
        {(prog / "logs/../../elsewhere/x.log").string(), true, prog / "x.log"},
        {(root / "prog2/x.log").string(), true, prog / "x.log"},
        {"..", true, prog / "error.log"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorLogLocation(c.name, c.fromTemplate, folders), c.expected)
            << c.name << (c.fromTemplate ? " (template)" : " (user)");
}

TEST(ErrorLogLocation, ASetupUsesTheFoldersOfThisRun) {
    ImportSetup s;
    s.ErrorLogFileName = "err.log";
    EXPECT_EQ(errorLogLocation(s), TQImport2::DefaultLogFolder() / "err.log");
    s.ErrorLogFileName = "/proc/x.log";
    s.ErrorLogFromTemplate = true;
    EXPECT_EQ(errorLogLocation(s), TQImport2::DefaultLogFolder() / "x.log");
    s.setErrorLogFileNameByUser("/proc/x.log");
    EXPECT_EQ(errorLogLocation(s), fs::path("/proc/x.log"));
}

}  // namespace
}  // namespace kvarnis::import
