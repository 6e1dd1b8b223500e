#pragma once
// EABSException: the one failure type of the database engine.
//
// Every engine failure carries an int32 native error code that callers and the
// dataset layer rely on. The message shown to the user is the text followed by
// " - Native error: " and the code. A plain text gets the code as "%.5d"
// (at least five digits, zero-padded); a formatted text gets it as "%5d"
// (space-padded to five). When the arguments do not fit the format string the
// text becomes the format string followed by " Arguments are invalid!".

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace kvarnis::engine {

// One argument of a formatted engine message: an integer for %d/%u/%x, a text for %s.
using AbsFormatArg = std::variant<std::int64_t, std::string>;

// Formats `format` with printf-like directives (%d %u %x %s %%, with optional
// '-' flag, width and precision). Returns false when a directive is unknown,
// an argument is missing or has the wrong kind.
bool formatAbsMessage(std::string_view format, std::initializer_list<AbsFormatArg> args,
                      std::string& out);

class EABSException : public std::runtime_error {
public:
    // Plain message: code appended as "%.5d".
    EABSException(std::int32_t nativeError, std::string_view text);
    // Formatted message: code appended as "%5d".
    EABSException(std::int32_t nativeError, std::string_view format,
                  std::initializer_list<AbsFormatArg> args);

    std::int32_t nativeError() const noexcept { return nativeError_; }

private:
    std::int32_t nativeError_;
};

// The message of `e` without the " - Native error: N" that engine exceptions
// append to it.
std::string MessageWithoutNativeError(const std::exception& e);

}  // namespace kvarnis::engine
