#include "export/mdb/jet_database.h"

#include <ostream>

#include "export/engine/export_error.h"
#include "export/mdb/jet_catalog.h"
#include "export/mdb/jet_header_page.h"
#include "export/mdb/jet_long_value.h"
#include "export/mdb/jet_row.h"
#include "export/mdb/jet_table_definition.h"
#include "export/mdb/jet_text.h"
#include "export/mdb/jet_usage_map.h"

namespace kvarnis::mdb {

using qexport::EQExportError;

JetDatabaseBuilder::JetDatabaseBuilder(std::u16string tableName, std::vector<JetColumn> columns,
                                       double created)
    : tableName_(std::move(tableName)), columns_(std::move(columns)), created_(created),
      data_(file_, kUserTablePage) {
    fixedArea_ = layoutColumns(columns_);
    for (int p = 0; p <= static_cast<int>(kUserTablePage); ++p) file_.add();
    for (const JetColumn& c : columns_)
        longValues_.push_back(c.isLongValue() ? std::make_unique<RowPlacer>(file_, kLongValueOwner) : nullptr);
    // The definition must fit; find out before any row is added.
    TableDefinition def;
    def.columns = columns_;
    for (const JetColumn& c : columns_)
        if (c.isLongValue()) def.longValueMaps.push_back({c.number, 0, 0});
    tableDefinitionPage(def);
}

JetDatabaseBuilder::~JetDatabaseBuilder() = default;

void JetDatabaseBuilder::addRow(const std::vector<JetValue>& values) {
    if (values.size() != columns_.size()) throw EQExportError("Jet row: wrong number of values");
    // Long values: their bytes, kept in the row when small.
    std::vector<JetValue> stored = values;
    std::vector<std::size_t> longOnes;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const JetColumn& c = columns_[i];
        if (!c.isLongValue() || std::holds_alternative<std::monostate>(values[i])) continue;
        Bytes data;
        if (const auto* s = std::get_if<std::u16string>(&values[i]))
            data = encodeJetText(*s, c.type == JetType::Memo && c.compressed && s->size() <= 1024);
        else if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&values[i]))
            data = *b;
        else
            throw EQExportError("Jet row: a Memo or OLE column needs a text or byte value");
        stored[i] = data;
        longOnes.push_back(i);
    }
    auto inRow = [&](std::size_t limit) {
        std::vector<JetValue> v = stored;
        for (std::size_t i : longOnes) {
            const Bytes& data = std::get<std::vector<std::uint8_t>>(stored[i]);
            v[i] = data.size() <= limit ? inlineLongValue(data) : Bytes{};
        }
        return v;
    };
    std::vector<JetValue> v = inRow(kInlineLongValue);
    Bytes row = encodeRow(columns_, fixedArea_, v);
    if (row.size() > kMaxRowBytes) row.clear();
    // Long values that stay out of the row go to long-value pages; when the
    // row is still too long with the small ones inside, all of them go.
    const std::size_t limit = row.empty() ? 0 : kInlineLongValue;
    for (std::size_t i : longOnes) {
        const Bytes& data = std::get<std::vector<std::uint8_t>>(stored[i]);
        if (row.empty() || data.size() > limit)
            v[i] = storedLongValue(data, *longValues_[i], file_);
        else
            v[i] = inlineLongValue(data);
    }
    row = encodeRow(columns_, fixedArea_, v);
    data_.place(row);
    ++rows_;
}

void JetDatabaseBuilder::write(std::ostream& out) {
    file_[0] = headerPage(created_, u"");

    // Catalog rows on page 3.
    const std::vector<JetColumn> catalog = catalogColumns();
    int catalogFixed = 0;
    for (const JetColumn& c : catalog)
        if (c.fixed && c.type != JetType::Boolean) catalogFixed = std::max(catalogFixed, c.fixedOffset + c.length);
    RowPlacer catalogRows(file_, kCatalogPage);
    catalogRows.adopt(3);
    const auto entries = catalogEntries(tableName_, kUserTablePage);
    for (const CatalogEntry& e : entries) catalogRows.place(encodeRow(catalog, catalogFixed, catalogValues(e, created_)));
    if (catalogRows.pages().size() != 1) throw EQExportError("The catalog does not fit on its page.");

    // Usage maps on page 1 (and further pages when needed).
    RowPlacer maps(file_, 0);
    maps.adopt(1);
    auto mapOf = [&](const std::vector<std::uint32_t>& pages) { return maps.place(usageMapRow(pages, file_)); };
    auto withRoom = [](const RowPlacer& p) {
        // The last page is the one rows are added to.
        return p.pages().empty() ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{p.pages().back()};
    };

    TableDefinition catalogDef;
    catalogDef.system = true;
    catalogDef.rows = static_cast<std::uint32_t>(entries.size());
    catalogDef.columns = catalog;
    catalogDef.usedPagesMap = mapOf(catalogRows.pages());
    catalogDef.freePagesMap = mapOf(catalogRows.pages());

    TableDefinition def;
    def.rows = rows_;
    def.columns = columns_;
    def.usedPagesMap = mapOf(data_.pages());
    def.freePagesMap = mapOf(withRoom(data_));
    for (const JetColumn& c : columns_) {
        if (!c.isLongValue()) continue;
        const RowPlacer& lv = *longValues_[static_cast<std::size_t>(c.number)];
        const std::uint32_t used = mapOf(lv.pages());
        def.longValueMaps.push_back({c.number, used, mapOf(withRoom(lv))});
    }
    file_[kCatalogPage] = tableDefinitionPage(catalogDef);
    file_[kUserTablePage] = tableDefinitionPage(def);

    for (const Bytes& page : file_.pages())
        out.write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
    if (!out) throw EQExportError("Error writing output file");
}

}  // namespace kvarnis::mdb
