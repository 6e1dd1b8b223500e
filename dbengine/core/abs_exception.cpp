#include "dbengine/core/abs_exception.h"

#include <cstdio>

namespace kvarnis::engine {

namespace {

std::string withCode(std::string text, const char* codeFormat, std::int32_t code) {
    char digits[32];
    std::snprintf(digits, sizeof digits, codeFormat, static_cast<int>(code));
    text += " - Native error: ";
    text += digits;
    return text;
}

std::string formattedText(std::string_view format, std::initializer_list<AbsFormatArg> args) {
    std::string out;
    if (!formatAbsMessage(format, args, out)) {
        out.assign(format);
        out += " Arguments are invalid!";
    }
    return out;
}

void pad(std::string& out, std::string_view piece, int width, bool left) {
    const int fill = width - static_cast<int>(piece.size());
    if (fill > 0 && !left) out.append(static_cast<std::size_t>(fill), ' ');
    out.append(piece);
    if (fill > 0 && left) out.append(static_cast<std::size_t>(fill), ' ');
}

}  // namespace

bool formatAbsMessage(std::string_view format, std::initializer_list<AbsFormatArg> args,
                      std::string& out) {
    out.clear();
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (++i >= format.size()) return false;
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        bool left = false;
        if (format[i] == '-') {
            left = true;
            if (++i >= format.size()) return false;
        }
        int width = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
            width = width * 10 + (format[i++] - '0');
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            precision = 0;
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                precision = precision * 10 + (format[i++] - '0');
        }
        if (i >= format.size() || arg == args.end()) return false;
        const char kind = static_cast<char>(format[i] | 0x20);  // directives ignore case
        char buffer[64];
        switch (kind) {
            case 'd':
            case 'u':
            case 'x': {
                const auto* value = std::get_if<std::int64_t>(&*arg);
                if (!value) return false;
                const int digits = precision < 0 ? 1 : precision;
                if (kind == 'x')
                    std::snprintf(buffer, sizeof buffer, "%.*llX", digits,
                                  static_cast<unsigned long long>(*value));
                else
                    std::snprintf(buffer, sizeof buffer, "%.*lld", digits,
                                  static_cast<long long>(*value));
                pad(out, buffer, width, left);
                break;
            }
            case 's': {
                const auto* value = std::get_if<std::string>(&*arg);
                if (!value) return false;
                std::string_view text = *value;
                if (precision >= 0 && static_cast<std::size_t>(precision) < text.size())
                    text = text.substr(0, static_cast<std::size_t>(precision));
                pad(out, text, width, left);
                break;
            }
            default:
                return false;
        }
        ++arg;
    }
    return true;
}

EABSException::EABSException(std::int32_t nativeError, std::string_view text)
    : std::runtime_error(withCode(std::string(text), "%.5d", nativeError)),
      nativeError_(nativeError) {}

EABSException::EABSException(std::int32_t nativeError, std::string_view format,
                             std::initializer_list<AbsFormatArg> args)
    : std::runtime_error(withCode(formattedText(format, args), "%5d", nativeError)),
      nativeError_(nativeError) {}

std::string MessageWithoutNativeError(const std::exception& e) {
    std::string text = e.what();
    const auto cut = text.rfind(" - Native error: ");
    if (cut != std::string::npos) text.resize(cut);
    return text;
}

}  // namespace kvarnis::engine
