#pragma once
// Test help: runs the mdbtools readers on a written file. The tests that use
// them are skipped when mdbtools is not installed.

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kvarnis::mdb::testing {

inline bool haveMdbTools() { return std::system("command -v mdb-export >/dev/null 2>&1") == 0; }

// Standard output of `command`; `status` gets its exit status.
inline std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

inline std::string shellQuoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// A fresh folder for one test, named after the process.
inline std::filesystem::path tempFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("kvarnis-mdb-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace kvarnis::mdb::testing
