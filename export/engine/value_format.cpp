#include "export/engine/value_format.h"

#include <cstdint>
#include <exception>

#include "platform/dataset/value_text.h"
#include "platform/os/code_page.h"

namespace kvarnis::qexport {

using namespace dataset;

std::string formatExportValue(TQExportColType type, std::string_view text, std::string_view format) {
    try {
        switch (type) {
            case ectInteger:
            case ectBigint: {
                std::int64_t v = 0;
                if (!TryTextToInteger(text, v)) v = 0;
                return FormatFloat(format, static_cast<double>(v));
            }
            case ectFloat:
            case ectCurrency: {
                double v = 0;
                if (!TryTextToFloat(text, v)) return {};
                return FormatFloat(format, v);
            }
            case ectDate:
            case ectTime:
            case ectDateTime: {
                TDateTime v;
                if (!TryTextToDateTime(text, v)) return {};
                // The date-time formatter speaks UTF-8 (month and day names).
                return os::utf8ToAnsi(FormatDateTimeText(os::ansiToUtf8(format), v));
            }
            default:
                return std::string(text);
        }
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace kvarnis::qexport
