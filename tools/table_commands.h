#pragma once
// The table commands of kvarnis-db (table_commands.cpp): tables, dump.

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::tools {

int runTables(std::span<const std::string_view> args);
int runDump(std::span<const std::string_view> args);

// How dump shows a row (UTF-8 values, nullopt for NULL): the plain form
// separates values by tabs and shows NULL as "NULL", writing a tab, a line
// break, a carriage return or a backslash inside a value as \t, \n, \r or a
// doubled backslash, so that every row stays one line; the CSV form follows
// RFC 4180 (commas, CRLF line ends, a value with a comma, quote, CR or LF
// quoted with its quotes doubled), NULL empty and an empty text as "".
std::string PlainLine(const std::vector<std::optional<std::string>>& values);
std::string CsvLine(const std::vector<std::optional<std::string>>& values);

}  // namespace kvarnis::tools
