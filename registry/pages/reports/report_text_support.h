#pragma once
// For the tests: the text of a PDF as pdftotext reads it back (poppler-utils),
// in drawing order, and the rows of a table as the reports print them.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/os/code_page.h"
#include "registry/views/register_tabs.h"

namespace kvarnis::registry::testing {

// pdftotext -raw of one page (1..) or of all pages (0), as UTF-8.
inline std::string pdfText(const std::filesystem::path& pdf, int page = 0) {
    std::string command = "pdftotext -raw -enc UTF-8";
    if (page > 0) command += " -f " + std::to_string(page) + " -l " + std::to_string(page);
    command += " '" + pdf.string() + "' - 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run pdftotext");
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    if (::pclose(pipe) != 0) throw std::runtime_error("pdftotext failed: " + text);
    return text;
}

// The text without any blank, line break or page break: a value wrapped over
// several lines of its cell reads the same as when it fits on one.
inline std::string squeezed(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') out += c;
    return out;
}

// Every record of `table` from the first in its current order: the display
// texts of the tab's grid columns one after another, squeezed. The table's
// position is left at its end.
inline std::vector<std::string> registerRows(dataset::TDataSet& table,
                                             const views::RegisterTabDeclaration& tab) {
    std::vector<std::string> rows;
    for (table.First(); !table.Eof(); table.Next()) {
        std::string row;
        for (const auto& column : tab.grid.columns)
            row += os::ansiToUtf8(
                table.FieldByName(os::utf8ToAnsi(column.field)).DisplayText());
        rows.push_back(squeezed(row));
    }
    return rows;
}

// Whether `rows` appear in `text` one after another, each whole.
inline bool holdsInOrder(const std::string& text, const std::vector<std::string>& rows) {
    std::size_t from = 0;
    for (const std::string& row : rows) {
        const std::size_t at = text.find(row, from);
        if (at == std::string::npos) return false;
        from = at + row.size();
    }
    return true;
}

}  // namespace kvarnis::registry::testing
