// kvarnis-db tables FILE [--password P]
//   one line per table: its name, record count and index names.
// kvarnis-db dump FILE TABLE [--password P] [--csv] [--index NAME]
//                [--filter EXPR [--nocase] [--no-partial]]
//   a header line with the field names, then every record in physical order
//   (with --index, in that index's order; with --filter, only the records the
//   filter expression accepts: cursor_dump.h),
//   tab-separated or as CSV (table_commands.h says how values are written;
//   table_rows.h how they are turned into text).
//
// Command-line text is UTF-8; the file name, password and table name reach
// the engine in the ANSI code page, and everything printed is UTF-8.

#include "tools/table_commands.h"

#include <algorithm>
#include <stdexcept>

#include "dbengine/core/abs_exception.h"
#include "platform/os/code_page.h"
#include "tools/cursor_dump.h"
#include "tools/table_rows.h"

namespace kvarnis::tools {

namespace {

struct Options {
    std::vector<std::string> positional;  // engine text
    std::string password;
    bool csv = false;
};

Options parse(std::span<const std::string_view> args, std::size_t positionals, bool allowCsv) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--password") {
            if (i + 1 >= args.size()) throw std::invalid_argument("--password needs a value");
            o.password = os::utf8ToAnsi(args[++i]);
        } else if (allowCsv && a == "--csv") {
            o.csv = true;
        } else if (!a.empty() && a[0] == '-') {
            throw std::invalid_argument("unknown option " + std::string(a));
        } else if (o.positional.size() < positionals) {
            o.positional.push_back(os::utf8ToAnsi(a));
        } else {
            throw std::invalid_argument("unexpected argument " + std::string(a));
        }
    }
    if (o.positional.empty()) throw std::invalid_argument("no file given");
    if (o.positional.size() < positionals) throw std::invalid_argument("no table given");
    return o;
}

// Engine messages are ANSI text: shown as UTF-8.
template <typename Fn>
auto readably(Fn&& fn) {
    try {
        return fn();
    } catch (const engine::EABSException& e) {
        throw std::runtime_error(os::ansiToUtf8(e.what()));
    }
}

void print(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stdout); }

}  // namespace

std::string PlainLine(const std::vector<std::optional<std::string>>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += '\t';
        if (!values[i]) {
            line += "NULL";
            continue;
        }
        for (const char c : *values[i]) {
            switch (c) {
                case '\t': line += "\\t"; break;
                case '\n': line += "\\n"; break;
                case '\r': line += "\\r"; break;
                case '\\': line += "\\\\"; break;
                default: line += c;
            }
        }
    }
    return line + "\n";
}

std::string CsvLine(const std::vector<std::optional<std::string>>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += ',';
        if (!values[i]) continue;
        const std::string& v = *values[i];
        if (!v.empty() && v.find_first_of(",\"\r\n") == std::string::npos) {
            line += v;
            continue;
        }
        line += '"';
        for (const char c : v) line += c == '"' ? std::string("\"\"") : std::string(1, c);
        line += '"';
    }
    return line + "\r\n";
}

int runTables(std::span<const std::string_view> args) {
    const Options o = parse(args, 1, false);
    const auto tables =
        readably([&] { return ListTables(o.positional[0], o.password); });
    for (const auto& t : tables) {
        std::string line = t.name + ": " + std::to_string(t.records) +
                           (t.records == 1 ? " record" : " records");
        if (t.indexes.empty()) {
            line += ", no indexes";
        } else {
            line += ", indexes ";
            for (std::size_t i = 0; i < t.indexes.size(); ++i)
                line += (i > 0 ? ", " : "") + t.indexes[i];
        }
        print(line + "\n");
    }
    return 0;
}

int runDump(std::span<const std::string_view> args) {
    // An index's order and a filter are walked through a cursor (cursor_dump.h).
    for (const std::string_view option : {"--index", "--filter", "--nocase", "--no-partial"})
        if (std::find(args.begin(), args.end(), option) != args.end()) return runCursorDump(args);
    const Options o = parse(args, 2, true);
    const auto line = o.csv ? CsvLine : PlainLine;
    readably([&] {
        TableReader reader(o.positional[0], o.password, o.positional[1]);
        std::vector<std::optional<std::string>> header(reader.FieldNames().begin(),
                                                       reader.FieldNames().end());
        print(line(header));
        reader.ForEachRow([&](const RowValues& row) { print(line(row)); });
        return 0;
    });
    std::fflush(stdout);
    return 0;
}

}  // namespace kvarnis::tools
