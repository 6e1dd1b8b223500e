#include "tools/command.h"
#include "tools/db_commands.h"
#include "tools/table_commands.h"

namespace kvarnis::tools {

std::span<const Command> commands() {
    static constexpr Command kCommands[] = {
        {"xls", "FILE [--sheet N|NAME] [--csv] | FILE --range TEXT", runXls},
        {"create", "FILE [--password P] [--cipher NAME] [--page-size N] [--extent N]", runDbCreate},
        {"info", "FILE [--password P]", runDbInfo},
        {"check", "FILE [--password P]", runDbCheck},
        {"tables", "FILE [--password P]", runTables},
        {"dump", "FILE TABLE [--password P] [--csv]", runDump},
    };
    return kCommands;
}

}  // namespace kvarnis::tools
