#include "export/mdb/jet_table_definition.h"

#include "export/engine/export_error.h"
#include "export/mdb/jet_text.h"

namespace kvarnis::mdb {

namespace {
constexpr std::uint32_t kDefinitionTag = 0x0659;
constexpr std::size_t kColumnEntry = 25;
}  // namespace

Bytes tableDefinitionPage(const TableDefinition& def) {
    Bytes d(0x3F, 0);
    put8(d, 0, 0x02);
    put8(d, 1, 0x01);
    put32(d, 0x0C, kDefinitionTag);
    put32(d, 0x10, def.rows);
    put8(d, 0x18, 0x01);
    put8(d, 0x28, def.system ? 0x53 : 0x4E);
    const auto n = static_cast<std::uint16_t>(def.columns.size());
    put16(d, 0x29, n);
    put16(d, 0x2B, static_cast<std::uint16_t>(variableCount(def.columns)));
    put16(d, 0x2D, n);
    put32(d, 0x37, def.usedPagesMap);
    put32(d, 0x3B, def.freePagesMap);

    int varsBefore = 0;
    for (const JetColumn& c : def.columns) {
        Bytes e(kColumnEntry, 0);
        const bool text = c.type == JetType::Text || c.type == JetType::Memo;
        put8(e, 0, static_cast<std::uint8_t>(c.type));
        put32(e, 1, kDefinitionTag);
        put16(e, 5, static_cast<std::uint16_t>(c.number));
        put16(e, 7, static_cast<std::uint16_t>(c.fixed ? varsBefore : c.varIndex));
        put16(e, 9, static_cast<std::uint16_t>(c.number));
        put16(e, 11, text ? 0x0409 : 0);
        std::uint8_t flags = c.fixed ? 0x03 : 0x02;
        if (def.system) flags |= c.type == JetType::Binary ? 0x30 : 0x10;
        put8(e, 15, flags);
        put8(e, 16, text && c.compressed ? 0x01 : 0x00);
        put16(e, 21, static_cast<std::uint16_t>(c.fixed ? c.fixedOffset : 0));
        put16(e, 23, static_cast<std::uint16_t>(c.length));
        addBytes(d, e);
        if (!c.fixed) ++varsBefore;
    }
    for (const JetColumn& c : def.columns) {
        const Bytes name = ucs2(c.name);
        add16(d, static_cast<std::uint16_t>(name.size()));
        addBytes(d, name);
    }
    for (const auto& m : def.longValueMaps) {
        add16(d, static_cast<std::uint16_t>(m.column));
        add32(d, m.usedPagesMap);
        add32(d, m.freePagesMap);
    }
    add16(d, 0xFFFF);

    if (d.size() + 8 > kPageSize)
        throw qexport::EQExportError(
            "The table definition does not fit on one page: too many columns or too long column names.");
    put32(d, 0x08, static_cast<std::uint32_t>(d.size()));
    put16(d, 0x02, static_cast<std::uint16_t>(kPageSize - 8 - d.size()));
    d.resize(kPageSize, 0);
    return d;
}

}  // namespace kvarnis::mdb
