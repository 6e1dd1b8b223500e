#pragma once
// The field and index definitions of kvarnis-db create-table, as written on
// the command line:
//
//   --field NAME:TYPE[:SIZE][:required][:default=V][:min=V][:max=V]
//     TYPE is one of the engine's SQL type names (INTEGER, VARCHAR, DATE, ...)
//     in any letter case; SIZE is the character or byte count of the types
//     that take one. Values are written as kvarnis-db writes them
//     (field_text.h) and may contain ":". A default that is not a value of the
//     type is kept as text when it is an expression (CURRENT_DATE, say).
//   --index NAME:FIELD[,FIELD...][:unique][:primary]
//     each FIELD may be followed by the words DESC, NOCASE and SIZE=N (the
//     maximum indexed size), separated by blanks.
//
// Names are UTF-8 here and ANSI in the definitions made from them.

#include <string_view>

#include "dbengine/access/metadata/adv_defs.h"

namespace kvarnis::tools {

// Malformed text raises std::invalid_argument naming what is wrong.
engine::TABSAdvFieldDef ParseFieldDefinition(std::string_view text);
engine::TABSAdvIndexDef ParseIndexDefinition(std::string_view text);

}  // namespace kvarnis::tools
