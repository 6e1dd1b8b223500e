#pragma once
// Texts between the dialogs' widgets (QString) and the datasets, whose names
// and values are bytes of the ANSI code page, or the UTF-8 of the settings.

#include <QString>
#include <string>
#include <string_view>

#include "platform/os/code_page.h"
#include "platform/widgets/utf8_text.h"

namespace kvarnis::widgets::dialogs {

inline QString fromUtf8(std::string_view text) { return utf8Text(text); }
inline QString fromAnsi(std::string_view text) { return fromUtf8(os::ansiToUtf8(text)); }
inline std::string toAnsi(const QString& text) { return os::utf8ToAnsi(text.toStdString()); }

}  // namespace kvarnis::widgets::dialogs
