/*
 * Builds constraint names by joining a fixed prefix and the given names with '$'. Key names are
 * returned without a look at existing constraints, while not-null and check names are tested
 * against the list and redrawn on a clash.
 */
#include "dbengine/access/metadata/constraint_names.h"

#include <random>

namespace kvarnis::engine {
namespace {

std::string joinedName(const char* prefix, const std::vector<std::string>& columnNames) {
    std::string name = prefix;
    for (const auto& column : columnNames) name += "$" + column;
    return name;
}

}  // namespace

TABSRandomSource DefaultRandomSource() {
    return [] {
        // One generator, seeded at the first draw, serves every source returned here.
        static std::mt19937 generator{std::random_device{}()};
        return std::uniform_int_distribution<int>(0, 65534)(generator);
    };
}

std::string PrimaryKeyConstraintName(const std::vector<std::string>& columnNames) {
    return joinedName("C_PK", columnNames);
}

std::string UniqueConstraintName(const std::vector<std::string>& columnNames) {
    return joinedName("C_Unique", columnNames);
}

std::string FieldConstraintName(ConstraintType type, const std::string& tableName,
                                const std::string& fieldName, const TABSConstraintDefs& existing,
                                const TABSRandomSource& random) {
    const std::string base =
        std::string(type == ConstraintType::Check ? "$C_Check" : "$C_NotNull") + "$" + tableName +
        "$" + fieldName;
    // The number is added to the base, not to the last try, so suffixes do not pile up.
    std::string name = base;
    while (existing.FindByName(name)) name = base + std::to_string(random());
    return name;
}

}  // namespace kvarnis::engine
