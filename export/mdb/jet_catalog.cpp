#include "export/mdb/jet_catalog.h"

namespace kvarnis::mdb {

std::vector<JetColumn> catalogColumns() {
    auto col = [](const char16_t* name, JetType type, int chars = 0) {
        JetColumn c;
        c.name = name;
        c.type = type;
        c.maxChars = chars;
        c.compressed = false;
        return c;
    };
    std::vector<JetColumn> cols{
        col(u"Id", JetType::Long),          col(u"ParentId", JetType::Long),
        col(u"Name", JetType::Text, 255),   col(u"Type", JetType::Integer),
        col(u"DateCreate", JetType::DateTime), col(u"DateUpdate", JetType::DateTime),
        col(u"Owner", JetType::Binary),     col(u"Flags", JetType::Long),
        col(u"Database", JetType::Memo),    col(u"Connect", JetType::Memo),
        col(u"ForeignName", JetType::Text, 255), col(u"RmtInfoShort", JetType::Binary),
        col(u"RmtInfoLong", JetType::Ole),  col(u"Lv", JetType::Ole),
        col(u"LvProp", JetType::Ole),       col(u"LvModule", JetType::Ole),
        col(u"LvExtra", JetType::Ole),
    };
    layoutColumns(cols);
    return cols;
}

std::vector<CatalogEntry> catalogEntries(std::u16string tableName, std::uint32_t tablePage) {
    constexpr std::int32_t kRoot = 0x0F000000, kDatabases = 0x0F000002;
    constexpr std::uint32_t kSystem = 0x80000000u;
    return {
        {kTablesContainer, kRoot, u"Tables", 3, kSystem},
        {kDatabases, kRoot, u"Databases", 3, kSystem},
        {0x0F000003, kRoot, u"Relationships", 3, kSystem},
        {0x10000000, kDatabases, u"MSysDb", 2, kSystem},
        {static_cast<std::int32_t>(kCatalogPage), kTablesContainer, u"MSysObjects", 1, kSystem},
        {static_cast<std::int32_t>(tablePage), kTablesContainer, std::move(tableName), 1, 0},
    };
}

std::vector<JetValue> catalogValues(const CatalogEntry& e, double when) {
    std::vector<JetValue> v(17);
    v[0] = std::int64_t{e.id};
    v[1] = std::int64_t{e.parentId};
    v[2] = e.name;
    v[3] = std::int64_t{e.type};
    v[4] = when;
    v[5] = when;
    v[7] = static_cast<std::int64_t>(static_cast<std::int32_t>(e.flags));
    return v;
}

}  // namespace kvarnis::mdb
