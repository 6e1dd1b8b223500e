#include "dbengine/access/cursor/scan_plan.h"

#include "dbengine/access/metadata/record_values.h"
#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {
namespace {

struct Interval {
    bool usable = false;
    bool empty = false;
    bool hasLow = false, hasHigh = false;
    std::vector<std::uint8_t> low, high;
    TABSKeyLimits lowLimits{1, -1}, highLimits{1, -1};
};

// The key of a record whose only non-null field is `field` = `value`.
bool keyFor(TABSBTreeRecordIndex& index, const TABSRecordLayout& layout, int field,
            const TABSVariant* value, std::vector<std::uint8_t>& key) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(layout.MemoryRecordSize()), 0);
    for (int i = 0; i < layout.FieldCount(); ++i) TABSRecordLayout::SetNull(record.data(), i, true);
    try {
        if (value) WriteFieldValue(layout, field, *value, record.data());
    } catch (const EABSException&) {
        return false;  // a constant the field cannot hold: no interval from it
    }
    key = index.MakeKey(record.data());
    return true;
}

Interval intervalFor(TABSBTreeRecordIndex& index, const TABSRecordLayout& layout,
                     const std::vector<TABSScanCondition>& conditions) {
    Interval out;
    const auto& part = index.KeyRef().Parts().front();
    if (part.descending) return out;
    const TABSFieldRange range = rangeForField(conditions, part.fieldNo);
    if (range.empty) {
        out.usable = out.empty = true;
        return out;
    }
    const bool isString = isStorageString(part.type);
    // A comparison that ignores case can use only an index that ignores it too.
    if (isString && range.caseInsensitive != part.caseInsensitive &&
        (range.low || range.high || range.prefix))
        return out;
    if (range.onlyNull) {
        if (!keyFor(index, layout, part.fieldNo, nullptr, out.low)) return out;
        out.high = out.low;
        out.hasLow = out.hasHigh = out.usable = true;
        return out;
    }
    if (range.low && keyFor(index, layout, part.fieldNo, &*range.low, out.low)) out.hasLow = true;
    if (range.high && keyFor(index, layout, part.fieldNo, &*range.high, out.high))
        out.hasHigh = true;
    if (!out.hasLow && !out.hasHigh && range.prefix && isString) {
        const std::int32_t length = range.prefix->StringLength();
        if (length > 0 && keyFor(index, layout, part.fieldNo, &*range.prefix, out.low)) {
            out.high = out.low;
            out.lowLimits = out.highLimits = {1, length};
            out.hasLow = out.hasHigh = true;
        }
    }
    out.usable = out.hasLow || out.hasHigh;
    return out;
}

std::int64_t countIn(TABSBTreeRecordIndex& index, std::int32_t session, const Interval& interval) {
    TABSKeyPath from, to;
    std::int64_t first = 1, last = index.RecordCount(session);
    if (interval.hasLow) {
        if (!index.FindKey(session, interval.low.data(), TABSKeyFind::NearestGreater, from,
                           interval.lowLimits))
            return 0;
        first = index.Tree().PositionOf(session, from);
    }
    if (interval.hasHigh) {
        if (!index.FindKey(session, interval.high.data(), TABSKeyFind::NearestSmaller, to,
                           interval.highLimits))
            return 0;
        last = index.Tree().PositionOf(session, to);
    }
    return last >= first ? last - first + 1 : 0;
}

}  // namespace

TABSScanPlan TABSScanPlan::Choose(TABSDiskTableData& table, std::int32_t session,
                                  std::uint16_t pageSize,
                                  const std::vector<TABSScanCondition>& conditions) {
    TABSScanPlan plan;
    const double recordSize = table.Records().StoredRecordSize();
    auto pagesFor = [&](std::int64_t records) {
        return static_cast<double>(records) * recordSize / static_cast<double>(pageSize);
    };
    plan.pages_ = pagesFor(table.Records().RecordCount());
    if (conditions.empty()) return plan;
    auto& indexes = table.Indexes();
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const Interval interval = intervalFor(*indexes[i], table.Layout(), conditions);
        if (!interval.usable) continue;
        if (interval.empty) {
            plan.empty_ = true;
            plan.pages_ = 0;
            return plan;
        }
        const double pages = pagesFor(countIn(*indexes[i], session, interval));
        if (pages < plan.pages_) {
            plan.indexNo_ = static_cast<int>(i);
            plan.pages_ = pages;
            plan.hasLow_ = interval.hasLow;
            plan.hasHigh_ = interval.hasHigh;
            plan.low_ = interval.low;
            plan.high_ = interval.high;
            plan.lowLimits_ = interval.lowLimits;
            plan.highLimits_ = interval.highLimits;
        }
    }
    return plan;
}

void TABSScanPlan::Scan(TABSDiskTableData& table, std::int32_t session,
                        const std::function<bool(const TABSRecordID&)>& visit) const {
    if (empty_) return;
    if (indexNo_ < 0) {
        TABSRecordRequest request;
        request.direction = RecordDirection::Next;
        request.first = true;
        while (table.Records().GetRecord(session, request) == grFound) {
            if (!visit(request.id)) return;
            request.first = false;
        }
        return;
    }
    auto& index = *table.Indexes()[static_cast<std::size_t>(indexNo_)];
    TABSKeyPath path;
    const bool found =
        hasLow_ ? index.FindKey(session, low_.data(), TABSKeyFind::NearestGreater, path, lowLimits_)
                : index.First(session, path);
    if (!found) return;
    do {
        if (hasHigh_) {
            const auto key = index.KeyAt(session, path);
            if (index.KeyRef().CompareKeys(key.data(), high_.data(), highLimits_) > 0) return;
        }
        if (!visit(index.RecordIdAt(session, path))) return;
    } while (index.Next(session, path));
}

}  // namespace kvarnis::engine
