/*
 * Builds message texts by putting run-time values such as file names into fixed wordings.
 */
#include "export/engine/export_error.h"

namespace kvarnis::qexport {

std::string formatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Once the arguments run out, a further %s is copied literally. Inserted text is not
        // scanned again, so a %s inside a file name stays.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace kvarnis::qexport
