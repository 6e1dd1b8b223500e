#include "export/engine/replacing_file.h"

#include <unistd.h>

#include <string>

#include "export/engine/export_error.h"

namespace kvarnis::qexport {

namespace fs = std::filesystem;

ReplacingFile::ReplacingFile(fs::path target)
    : target_(std::move(target)),
      writing_(target_.parent_path() /
               ("." + target_.filename().string() + ".writing-" + std::to_string(::getpid()))) {}

ReplacingFile::~ReplacingFile() {
    if (committed_) return;
    std::error_code ec;
    fs::remove(writing_, ec);
}

void ReplacingFile::commit() {
    std::error_code ec;
    fs::rename(writing_, target_, ec);
    if (ec) throw EQExportError(formatMessage(messages::kCreateFailed, {target_.string(), ec.message()}));
    committed_ = true;
}

}  // namespace kvarnis::qexport
