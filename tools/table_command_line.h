#pragma once
// What the table commands of kvarnis-db share: reading their arguments,
// opening the database file through a session, and showing engine errors.
//
// Command-line text is UTF-8; names and passwords reach the engine in the
// ANSI code page, and the engine's texts come back as UTF-8.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbengine/access/cursor/abs_session.h"

namespace kvarnis::tools {

struct TableCommandLine {
    std::vector<std::string> positional;                       // UTF-8, in order
    std::vector<std::pair<std::string, std::string>> options;  // option, UTF-8 value
    std::vector<std::string> flags;                            // options without a value
    std::string password;                                      // ANSI

    // Every value given for `option`, in order.
    std::vector<std::string> Values(std::string_view option) const;
    // The value of an option given at most once ("given twice" otherwise).
    std::optional<std::string> Value(std::string_view option) const;
    bool Has(std::string_view flag) const;
};

// Reads `args`: "--password P" always, the options in `valued` with a value,
// those in `flags` without one, and between `minPositional` and
// `maxPositional` plain arguments. Anything else raises std::invalid_argument.
TableCommandLine ParseTableCommandLine(std::span<const std::string_view> args,
                                       std::initializer_list<std::string_view> valued,
                                       std::initializer_list<std::string_view> flags,
                                       std::size_t minPositional, std::size_t maxPositional);

// A session connected to the database file `file` (UTF-8 path) with the
// password (ANSI).
std::unique_ptr<engine::TABSLocalSession> OpenDatabase(const std::string& file,
                                                       const std::string& password);

// Runs a command body; errors whose text is in the ANSI code page (the
// engine's and the value conversions') are raised again as std::runtime_error
// with the text in UTF-8, so that main prints them readably. Line breaks in
// any message become \n and \r: the user sees one line per failure.
int RunWithReadableErrors(const std::function<int()>& body);

// Conversions at the command-line boundary.
std::string ToAnsi(std::string_view utf8);
std::string ToUtf8(std::string_view ansi);

}  // namespace kvarnis::tools
