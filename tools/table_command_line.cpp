#include "tools/table_command_line.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "dbengine/core/abs_exception.h"
#include "dbengine/values/platform_errors.h"
#include "platform/os/code_page.h"

namespace kvarnis::tools {

std::vector<std::string> TableCommandLine::Values(std::string_view option) const {
    std::vector<std::string> out;
    for (const auto& [name, value] : options)
        if (name == option) out.push_back(value);
    return out;
}

std::optional<std::string> TableCommandLine::Value(std::string_view option) const {
    const auto values = Values(option);
    if (values.size() > 1) throw std::invalid_argument(std::string(option) + " given twice");
    if (values.empty()) return std::nullopt;
    return values.front();
}

bool TableCommandLine::Has(std::string_view flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

TableCommandLine ParseTableCommandLine(std::span<const std::string_view> args,
                                       std::initializer_list<std::string_view> valued,
                                       std::initializer_list<std::string_view> flags,
                                       std::size_t minPositional, std::size_t maxPositional) {
    auto listed = [](std::initializer_list<std::string_view> list, std::string_view a) {
        return std::find(list.begin(), list.end(), a) != list.end();
    };
    TableCommandLine line;
    bool hasPassword = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= args.size())
                throw std::invalid_argument(std::string(a) + " needs a value");
            return args[++i];
        };
        if (a == "--password") {
            if (hasPassword) throw std::invalid_argument("--password given twice");
            line.password = os::utf8ToAnsi(value());
            hasPassword = true;
        } else if (listed(valued, a)) {
            line.options.emplace_back(std::string(a), std::string(value()));
        } else if (listed(flags, a)) {
            line.flags.emplace_back(a);
        } else if (a.size() > 1 && a[0] == '-') {
            throw std::invalid_argument("unknown option " + std::string(a));
        } else {
            line.positional.emplace_back(a);
        }
    }
    if (line.positional.size() < minPositional)
        throw std::invalid_argument("missing arguments (see kvarnis-db without arguments)");
    if (line.positional.size() > maxPositional)
        throw std::invalid_argument("unexpected argument " + line.positional[maxPositional]);
    return line;
}

std::unique_ptr<engine::TABSLocalSession> OpenDatabase(const std::string& file,
                                                       const std::string& password) {
    auto session = std::make_unique<engine::TABSLocalSession>();
    session->fileName = os::utf8ToAnsi(file);
    // The database name is only a label here; the absolute path keeps a file
    // that happens to be called "Memory" or "Temp" from being taken for the
    // engine's in-memory databases.
    session->databaseName = os::utf8ToAnsi(std::filesystem::absolute(file).string());
    session->password.password = password;
    if (!std::filesystem::exists(file))
        throw std::runtime_error("database file " + file + " does not exist");
    session->Connect();
    return session;
}

namespace {

// Line breaks inside a message (a CSV cell quoted in it, say) written as \n
// and \r, as dump writes them, so that the message stays one line.
std::string oneLine(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

}  // namespace

int RunWithReadableErrors(const std::function<int()>& body) {
    try {
        return body();
    } catch (const engine::EABSException& e) {
        throw std::runtime_error(oneLine(os::ansiToUtf8(e.what())));
    } catch (const engine::EConvertError& e) {
        throw std::runtime_error(oneLine(os::ansiToUtf8(e.what())));
    } catch (const engine::EMathError& e) {
        throw std::runtime_error(oneLine(os::ansiToUtf8(e.what())));
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(oneLine(e.what()));
    } catch (const std::exception& e) {
        throw std::runtime_error(oneLine(e.what()));
    }
}

std::string ToAnsi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }
std::string ToUtf8(std::string_view ansi) { return os::ansiToUtf8(ansi); }

}  // namespace kvarnis::tools
