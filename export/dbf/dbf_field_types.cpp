#include "export/dbf/dbf_field_types.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace kvarnis::qexport::dbf {

namespace {

// "size,decimals" (blanks allowed around both); nullopt when unreadable.
std::optional<FloatPrecision> parsePrecision(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto number = [](std::string_view s, int& out) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    };
    FloatPrecision p;
    const std::string_view all(text);
    if (!number(all.substr(0, comma), p.size) || !number(all.substr(comma + 1), p.decimals))
        return std::nullopt;
    return p;
}

}  // namespace

DbfField fieldForColumn(const TQExportColumn& column, const TNameValueList& columnsPrecision,
                        FloatPrecision defaults) {
    DbfField f;
    if (column.IsMemo || column.IsBlob) {
        f.type = 'M';
        f.length = kMemoFieldLength;
        return f;
    }
    switch (column.ColType) {
        case ectInteger:
            f.type = 'N';
            f.length = 11;
            break;
        case ectBigint:
            f.type = 'N';
            f.length = 20;
            break;
        case ectFloat:
        case ectCurrency: {
            FloatPrecision p = defaults;
            if (const auto entry = columnsPrecision.Value(column.Name))
                if (const auto read = parsePrecision(*entry); read && read->size > 0) p = *read;
            f.type = 'N';
            f.length = p.size;
            f.decimals = std::max(0, p.decimals);
            break;
        }
        case ectString:
            f.type = 'C';
            f.length = std::min(column.Length, kMaxCharLength);
            break;
        case ectBoolean:
            f.type = 'L';
            f.length = 1;
            break;
        case ectDate:
        case ectTime:
        case ectDateTime:
            f.type = 'D';
            f.length = 8;
            break;
        default:
            f.type = 'C';
            f.length = 50;
            break;
    }
    return f;
}

}  // namespace kvarnis::qexport::dbf
