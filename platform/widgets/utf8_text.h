#pragma once
// The screen's text of a UTF-8 string: the declared data, settings and
// messages of the program are UTF-8 std::string_view, Qt's widgets take QString.

#include <QString>
#include <string_view>

namespace kvarnis::widgets {

inline QString utf8Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace kvarnis::widgets
