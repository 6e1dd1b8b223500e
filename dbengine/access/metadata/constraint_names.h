#pragma once
// Names the engine gives to the constraints it makes.
//
//   primary key from an index   C_PK$<column>$<column>...
//   unique from an index        C_Unique$<column>$<column>...
//   not null without a name     $C_NotNull$<table>$<field>
//   check without a name        $C_Check$<table>$<field>
// A not-null or check name that is taken gets a random decimal number from 0
// to 65534 appended, drawn again until the name is free.

#include <functional>
#include <string>
#include <vector>

#include "dbengine/access/metadata/metadata_defs.h"

namespace kvarnis::engine {

// Answers a number from 0 to 65534.
using TABSRandomSource = std::function<int()>;
// The process's own random source.
TABSRandomSource DefaultRandomSource();

std::string PrimaryKeyConstraintName(const std::vector<std::string>& columnNames);
std::string UniqueConstraintName(const std::vector<std::string>& columnNames);
// `type` is NotNull or Check.
std::string FieldConstraintName(ConstraintType type, const std::string& tableName,
                                const std::string& fieldName, const TABSConstraintDefs& existing,
                                const TABSRandomSource& random = DefaultRandomSource());

}  // namespace kvarnis::engine
