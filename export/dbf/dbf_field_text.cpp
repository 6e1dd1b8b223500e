#include "export/dbf/dbf_field_text.h"

#include <charconv>
#include <cstdio>

#include "export/engine/export_error.h"
#include "platform/dataset/value_text.h"
#include "platform/os/code_page.h"

namespace kvarnis::qexport::dbf {

namespace {

using namespace dataset;

std::string rightAligned(const DbfField& field, const std::string& text) {
    if (text.size() > static_cast<std::size_t>(field.length))
        throw EQExportError(formatMessage("Значение \"%s\" не помещается в поле %s (N %s)",
                                          {os::ansiToUtf8(text), os::ansiToUtf8(field.name),
                                           std::to_string(field.length) + "." + std::to_string(field.decimals)}));
    return std::string(static_cast<std::size_t>(field.length) - text.size(), ' ') + text;
}

std::string fixedNumber(double value, int decimals) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

std::string dateText(std::string_view text) {
    TDateTime moment;
    if (!TryTextToDateTime(text, moment))
        throw EQExportError(formatMessage("'%s' is not a valid date", {os::ansiToUtf8(text)}));
    int year = 0, month = 0, day = 0;
    DecodeDate(moment.value, year, month, day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    return buf;
}

}  // namespace

std::string fieldText(const DbfField& field, TQExportColType type, std::string_view text) {
    const std::size_t length = static_cast<std::size_t>(field.length);
    if (text.empty()) return std::string(length, ' ');
    switch (field.type) {
        case 'N': {
            if (type != ectFloat && type != ectCurrency) return rightAligned(field, std::string(text));
            double value = 0;
            if (!TryTextToFloat(text, value))
                throw EQExportError(
                    formatMessage("'%s' is not a valid floating point value", {os::ansiToUtf8(text)}));
            return rightAligned(field, fixedNumber(value, field.decimals));
        }
        case 'D':
            return dateText(text);
        case 'L': {
            const std::string upper = os::ansiUpperCase(text);
            if (upper.find("TRUE") != std::string::npos) return "T";
            if (upper.find("FALSE") != std::string::npos) return "F";
            return " ";
        }
        default: {
            std::string out(text.substr(0, std::min<std::size_t>(length, kMaxCharText)));
            out.resize(length, ' ');
            return out;
        }
    }
}

}  // namespace kvarnis::qexport::dbf
