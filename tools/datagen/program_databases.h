#pragma once
// Writes the databases the program is delivered with, from the registry
// schema and its delivered rows:
//   Data/Start            table `Pred`, one row per delivered subdivision;
//   Data/Шаблон           every table of a subdivision database with the
//                         dictionaries a new subdivision starts with;
//   DataWork/<demo name>  a subdivision made from the template plus the demo
//                         rows of the eight registers and `Instrument`;
//   DataWork/<name>       for each other delivered subdivision, a copy of the
//                         template with empty registers.
// Existing files of those names are replaced.

#include <filesystem>
#include <string>
#include <string_view>

namespace kvarnis::datagen {

// Writes the databases below `programDir` (the executable's folder),
// creating the folders as needed.
void writeProgramDatabases(const std::filesystem::path& programDir);

// The path of each delivered database below `programDir`.
std::filesystem::path startDatabasePath(const std::filesystem::path& programDir);
std::filesystem::path templateDatabasePath(const std::filesystem::path& programDir);
std::filesystem::path demoSubdivisionPath(const std::filesystem::path& programDir);
std::filesystem::path subdivisionPath(const std::filesystem::path& programDir,
                                      std::string_view subdivisionName);

}  // namespace kvarnis::datagen
