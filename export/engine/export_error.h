#pragma once
// EQExportError: the failures of the export engine and its writers. Messages
// are UTF-8 (file names in them included), as the import engine's are.

#include <stdexcept>
#include <string>
#include <string_view>

namespace kvarnis::qexport {

class EQExportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace messages {
// The placeholder is the source kind's name, "DataSet" for a dataset source.
inline constexpr std::string_view kSourceMissing = "Источник данных (%s) не определен";
inline constexpr std::string_view kSourceClosed = "Источник данных (%s) закрыт";
inline constexpr std::string_view kSourceEmpty = "Источник данных (%s) пуст";
// The placeholder is the folder.
inline constexpr std::string_view kFolderMissing =
    "Директория \"%s\" не найдена и не может быть создана";
inline constexpr std::string_view kFileNameMissing = "Имя файла приемника не задано";
// The stream refused bytes (a full disk, a closed file).
inline constexpr std::string_view kWriteFailed = "Error writing output file";
// The output file cannot be created; placeholders: the file, the system's reason.
inline constexpr std::string_view kCreateFailed = "Не удается создать файл \"%s\": %s";
// The RTF writer could not take the written tail aside to insert a table entry.
inline constexpr std::string_view kBufferFailed = "VirtualAlloc failed! :-(";
}  // namespace messages

// `format` with each "%s" replaced in turn by the next argument.
std::string formatMessage(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace kvarnis::qexport
