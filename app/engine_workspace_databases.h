#pragma once
// The workspace databases on the engine: the start database (ABSDatabase1)
// with its subdivision table Pred (ABSTable1), and the subdivision database
// (ABSDatabase2) with its register table UCHET (ABSTable2), which stay closed
// until a subdivision is opened.

#include <memory>

#include "app/workspace_databases.h"

namespace kvarnis::app {

std::unique_ptr<WorkspaceDatabases> makeEngineDatabases();

}  // namespace kvarnis::app
