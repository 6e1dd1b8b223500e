#include "export/xls/cell_value.h"

#include "platform/dataset/value_text.h"
#include "platform/os/code_page.h"

namespace kvarnis::exportxls {

bool readsAsBoolean(const std::string& text) {
    if (os::ansiEqualIgnoringCase(text, "true") || os::ansiEqualIgnoringCase(text, "false")) return true;
    double number;
    return dataset::TryTextToFloat(text, number);
}

CellValue cellValueOf(const std::string& text, XlsColumnKind kind, const std::string& nullString,
                      const std::string& booleanTrue, const std::string& dateTimeFormat) {
    if (text.empty()) return BlankCell{};
    if (text == nullString) return TextCell{text};
    switch (kind) {
        case XlsColumnKind::Date:
        case XlsColumnKind::Time:
        case XlsColumnKind::DateTime: {
            dataset::TDateTime value;
            if (!dataset::TryTextToDateTime(text, value)) return TextCell{text};
            if (value.value <= 1) return TextCell{dataset::FormatDateTimeText(dateTimeFormat, value)};
            if (value.value > 60) return NumberCell{value.value};
            return NumberCell{value.value - 1};
        }
        case XlsColumnKind::String:
        case XlsColumnKind::Unknown: return TextCell{text};
        case XlsColumnKind::Boolean:
            if (!readsAsBoolean(text)) return TextCell{text};
            return BooleanCell{os::ansiEqualIgnoringCase(text, booleanTrue)};
        case XlsColumnKind::Integer:
        case XlsColumnKind::LargeInt:
        case XlsColumnKind::Float:
        case XlsColumnKind::Currency: {
            double number;
            if (!dataset::TryTextToFloat(text, number)) return TextCell{text};
            return NumberCell{number};
        }
    }
    return TextCell{text};
}

}  // namespace kvarnis::exportxls
