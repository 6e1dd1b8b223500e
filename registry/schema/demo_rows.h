#pragma once
// The demo subdivision delivered with the program, so that a new user sees the
// registers working at the first start, the other subdivisions delivered
// empty, and the start database's `Pred` rows that list them.

#include <span>
#include <string_view>

#include "registry/schema/schema_types.h"

namespace kvarnis::schema {

struct DemoSubdivision {
    int code = 0;                          // `Pred`.`Number`
    std::string_view name = {};            // `Pred`.`Name`, also its database file name
    std::span<const TableRows> rows = {};  // added to a copy of the template database
};

const DemoSubdivision& demoSubdivision();

// The other subdivisions the start database lists. Each is delivered as a
// copy of the template: its dictionaries filled, its registers empty.
std::span<const std::string_view> emptySubdivisions();

// Rows of the delivered start database (table `Pred`): the demo subdivision
// first, then the empty ones.
std::span<const TableRows> startRows();

}  // namespace kvarnis::schema
