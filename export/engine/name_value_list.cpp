#include "export/engine/name_value_list.h"

#include "platform/os/code_page.h"

namespace kvarnis::qexport {
namespace {

bool named(const std::string& line, std::string_view name) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    return os::ansiEqualIgnoringCase(std::string_view(line).substr(0, eq), name);
}

}  // namespace

std::optional<std::string> TNameValueList::Value(std::string_view name) const {
    for (const std::string& line : Lines)
        if (named(line, name)) return line.substr(line.find('=') + 1);
    return std::nullopt;
}

void TNameValueList::SetValue(std::string_view name, std::string_view value) {
    for (std::string& line : Lines)
        if (named(line, name)) {
            line = std::string(name) + "=" + std::string(value);
            return;
        }
    Lines.push_back(std::string(name) + "=" + std::string(value));
}

}  // namespace kvarnis::qexport
