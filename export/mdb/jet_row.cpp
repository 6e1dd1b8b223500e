#include "export/mdb/jet_row.h"

#include "export/engine/export_error.h"
#include "export/mdb/jet_text.h"

namespace kvarnis::mdb {

using qexport::EQExportError;

namespace {
void putFixed(Bytes& row, const JetColumn& c, const JetValue& v) {
    const std::size_t at = 2 + static_cast<std::size_t>(c.fixedOffset);
    switch (c.type) {
        case JetType::Integer:
        case JetType::Long:
        case JetType::Currency: {
            const auto* i = std::get_if<std::int64_t>(&v);
            if (!i) throw EQExportError("Jet row: column needs an integer value");
            if (c.type == JetType::Integer) put16(row, at, static_cast<std::uint16_t>(*i));
            else if (c.type == JetType::Long) put32(row, at, static_cast<std::uint32_t>(*i));
            else put64(row, at, static_cast<std::uint64_t>(*i));
            break;
        }
        case JetType::Double:
        case JetType::DateTime: {
            const auto* d = std::get_if<double>(&v);
            if (!d) throw EQExportError("Jet row: column needs a floating-point value");
            putDouble(row, at, *d);
            break;
        }
        default: break;
    }
}
}  // namespace

Bytes encodeRow(const std::vector<JetColumn>& columns, int fixedArea,
                const std::vector<JetValue>& values) {
    if (values.size() != columns.size()) throw EQExportError("Jet row: wrong number of values");
    const std::size_t n = columns.size();
    Bytes row(2 + static_cast<std::size_t>(fixedArea), 0);
    put16(row, 0, static_cast<std::uint16_t>(n));
    Bytes nullMask((n + 7) / 8, 0);
    auto present = [&](int number) { nullMask[number / 8] |= static_cast<std::uint8_t>(1u << (number % 8)); };

    std::vector<std::uint16_t> varStarts;
    for (std::size_t i = 0; i < n; ++i) {
        const JetColumn& c = columns[i];
        const JetValue& v = values[i];
        const bool isNull = std::holds_alternative<std::monostate>(v);
        if (c.type == JetType::Boolean) {
            const auto* b = std::get_if<bool>(&v);
            if (!isNull && !b) throw EQExportError("Jet row: Yes/No column needs a boolean value");
            if (b && *b) present(c.number);
            continue;
        }
        if (c.fixed) {
            if (!isNull) {
                putFixed(row, c, v);
                present(c.number);
            }
            continue;
        }
        varStarts.push_back(static_cast<std::uint16_t>(row.size()));
        if (isNull) continue;
        if (c.type == JetType::Text) {
            const auto* s = std::get_if<std::u16string>(&v);
            if (!s) throw EQExportError("Jet row: Text column needs a text value");
            addBytes(row, encodeJetText(*s, c.compressed));
        } else {
            const auto* b = std::get_if<std::vector<std::uint8_t>>(&v);
            if (!b) throw EQExportError("Jet row: column needs a byte value");
            addBytes(row, *b);
        }
        present(c.number);
    }
    if (!varStarts.empty()) {
        add16(row, static_cast<std::uint16_t>(row.size()));  // end of the variable data
        for (auto it = varStarts.rbegin(); it != varStarts.rend(); ++it) add16(row, *it);
        add16(row, static_cast<std::uint16_t>(varStarts.size()));
    }
    addBytes(row, nullMask);
    return row;
}

}  // namespace kvarnis::mdb
