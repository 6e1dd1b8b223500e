#pragma once
// ReplacingFile: an output file written beside its final name and put in
// its place only when the whole export went through. A cancelled or failed
// run removes what it wrote, so no half file that looks whole is ever left
// under the chosen name, and a file of an earlier export there stays as it
// was. The rename replaces the target in one step (same folder, same file
// system); a program that holds the old file open keeps reading the old one.

#include <filesystem>

namespace kvarnis::qexport {

class ReplacingFile {
  public:
    explicit ReplacingFile(std::filesystem::path target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Where to write: a hidden name in the target's folder.
    const std::filesystem::path& writingPath() const { return writing_; }
    const std::filesystem::path& target() const { return target_; }
    // Puts the written file in the target's place; EQExportError when the
    // system refuses.
    void commit();

  private:
    std::filesystem::path target_;
    std::filesystem::path writing_;
    bool committed_ = false;
};

}  // namespace kvarnis::qexport
