/*
 * Decides whether a stored indicator value means checked, for UTF-8 text directly or for ANSI text
 * through a reader.
 */
#include "registry/views/instruments/indicator.h"

#include "platform/os/code_page.h"

namespace kvarnis::views::instruments {

bool indicatorChecked(std::string_view utf8Value) {
    if (utf8Value == kIndicatorChecked) return true;
    for (std::string_view former : kIndicatorFormerChecked) {
        if (utf8Value == former) return true;
    }
    return false;
}

// Converts the spellings once, so checking many values needs no conversion per value.
IndicatorReader::IndicatorReader()
    : checked_(os::utf8ToAnsi(kIndicatorChecked)),
      formerChecked_(os::utf8ToAnsi(kIndicatorFormerChecked[0])) {}

// Whole values are compared byte by byte.
bool IndicatorReader::checked(std::string_view ansiValue) const {
    return ansiValue == checked_ || ansiValue == formerChecked_;
}

}  // namespace kvarnis::views::instruments
