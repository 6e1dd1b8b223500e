/*
 * Gives a test an empty directory of its own, made by the constructor and deleted with its
 * contents by the destructor, and helpers that write and read files there byte for byte.
 */
#pragma once
// A temporary folder for one test, removed afterwards. Its name carries the
// process id, as tests run in parallel processes.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kvarnis::import::testing {

class SetupTestFolder {
  public:
    SetupTestFolder() {
        // Shared by all folders of the process, so two tests, or two folders in one test, get
        // different names.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("kvarnis_setup_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an aborted run may already have this name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        // Needs an existing path, so it follows the creation. It resolves symbolic links in the
        // temporary path.
        path_ = std::filesystem::canonical(path_);
    }
    ~SetupTestFolder() {
        // The overload with an error code reports failure without throwing; an exception leaving a
        // destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string. Binary mode keeps line ends unchanged.
inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text can be read back at
    // once.
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace kvarnis::import::testing
