#include "export/xls/excel_format_text.h"

#include <cctype>

namespace kvarnis::exportxls {
namespace {

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    return true;
}

}  // namespace

std::string excelFormatText(std::string_view format) {
    std::string out;
    out.reserve(format.size() + 2);
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
            out += c;
        } else if (startsWithIgnoringCase(format, i, "ampm")) {
            out += "AM/PM";
            i += 3;
        } else if (c == 'n' || c == 'N') {
            out += static_cast<char>(c == 'n' ? 'm' : 'M');
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace kvarnis::exportxls
