#pragma once
// TNameValueList: lines "name=value" keyed by field name, as the export
// settings UserFormats, Captions, ColumnsWidth, ColumnsAlign and ColumnsLength
// hold them. The name is the text before the first "="; names compare
// ignoring letter case in the ANSI code page, and the first matching line
// counts. Texts are ANSI.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::qexport {

class TNameValueList {
  public:
    TNameValueList() = default;
    TNameValueList(std::initializer_list<std::string> lines) : Lines(lines) {}

    std::vector<std::string> Lines;

    // The value of the first line named `name`; nullopt when there is none.
    std::optional<std::string> Value(std::string_view name) const;
    // Replaces the value of the first line named `name`, or adds a line.
    void SetValue(std::string_view name, std::string_view value);
    bool Empty() const { return Lines.empty(); }
    void Clear() { Lines.clear(); }
};

}  // namespace kvarnis::qexport
