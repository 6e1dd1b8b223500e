#pragma once
// The workspace databases on the engine: the registry workspace's database
// and table objects (registry/workspace/workspace.h) behind the questions the
// main window asks.

#include <filesystem>
#include <memory>

#include "app/workspace_databases.h"

namespace kvarnis::registry {
class Workspace;
}

namespace kvarnis::app {

// `programFolder` is where Data/ and DataWork/ lie.
std::unique_ptr<WorkspaceDatabases> makeEngineDatabases(const std::filesystem::path& programFolder);

}  // namespace kvarnis::app
