#include "dbengine/access/cursor/scan_plan.h"

#include <algorithm>
#include <cstring>

#include "dbengine/access/metadata/record_values.h"
#include "dbengine/core/abs_exception.h"
#include "dbengine/values/text_buffer_comparison.h"

namespace kvarnis::engine {
namespace {

// The key of a record whose only non-null field is `field` = `value`. The
// key reads only its own fields, so only they are marked null.
bool keyFor(const TABSRecordKeyRef& keyRef, const TABSRecordLayout& layout, int field,
            const TABSVariant* value, std::vector<std::uint8_t>& key) {
    // Kept per thread: a Locate builds its interval keys on every call.
    thread_local std::vector<std::uint8_t> record;
    record.assign(static_cast<std::size_t>(layout.MemoryRecordSize()), 0);
    for (const auto& part : keyRef.Parts()) TABSRecordLayout::SetNull(record.data(), part.fieldNo, true);
    try {
        if (value) WriteFieldValue(layout, field, *value, record.data());
    } catch (const EABSException&) {
        return false;  // a constant the field cannot hold: no interval from it
    }
    key = keyRef.MakeKey(record.data());
    return true;
}

// Whether two constants are the very same value: the same type and bytes.
bool sameValue(const TABSVariant& a, const TABSVariant& b) {
    return a.type() == b.type() && a.IsNull() == b.IsNull() && a.dataSize() == b.dataSize() &&
           (a.IsNull() || std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.dataSize())) == 0);
}

// Whether `interval` holds one value of the whole key: its entries then
// compare equal and stand in the order of their RecordIDs.
bool isPointOfWholeKey(const TABSRecordKeyRef& keyRef, const TABSIndexInterval& interval) {
    const int parts = static_cast<int>(keyRef.Parts().size());
    auto whole = [&](const TABSKeyLimits& limits) {
        return (limits.columns < 0 || limits.columns >= parts) && limits.partialLength < 0 &&
               limits.text == TABSTextCompare::Column;
    };
    return keyRef.OrdersByRecordID() && interval.hasLow && interval.hasHigh &&
           interval.low == interval.high && whole(interval.lowLimits) &&
           whole(interval.highLimits);
}

// Whether `conditions` are one "=" between the integer field that leads the
// key and an integer constant: the key then holds the very value compared,
// and the interval's entries are the matches, no more and no fewer.
bool isIntegerEquality(const TABSRecordKeyRef& keyRef,
                       const std::vector<TABSScanCondition>& conditions) {
    if (conditions.size() != 1 || keyRef.Parts().empty()) return false;
    const TABSScanCondition& c = conditions.front();
    const auto& part = keyRef.Parts().front();
    return c.op == ScanOperator::Equal && !c.partial && !c.value.IsNull() &&
           c.fieldIndex == part.fieldNo && isStorageInteger(part.type) &&
           isStorageInteger(c.value.type());
}

// The leaves an estimate walks to count an interval exactly.
constexpr int kExactCountLeaves = 16;
// The most records an estimate hands over by their RecordIDs.
constexpr int kExactCountEntries = 8;

}  // namespace

TABSIndexInterval IndexIntervalFor(const TABSRecordKeyRef& keyRef, const TABSRecordLayout& layout,
                                   const std::vector<TABSScanCondition>& conditions) {
    TABSIndexInterval out;
    if (keyRef.Parts().empty()) return out;
    const auto& part = keyRef.Parts().front();
    if (part.descending) return out;
    const bool isString = isStorageString(part.type);
    // Text bounds compare ignoring case where the index or a comparison
    // ignores it. An index that tells case apart still holds the texts that
    // are equal but for case next to each other, so it is searched ignoring
    // case for a comparison that ignores it; in an index that ignores case a
    // comparison that tells case apart keeps the ends of its bounds.
    const bool ignoreCase =
        isString && (part.caseInsensitive || anyBoundIgnoresCase(conditions, part.fieldNo));
    const TABSFieldRange range = rangeForField(conditions, part.fieldNo, ignoreCase);
    if (range.empty) {
        out.usable = out.empty = true;
        return out;
    }
    if (range.onlyNull) {
        if (!keyFor(keyRef, layout, part.fieldNo, nullptr, out.low)) return out;
        out.high = out.low;
        out.hasLow = out.hasHigh = out.usable = true;
        return out;
    }
    // ANSI text can be bounded by its letters, which order every text index
    // (text_buffer_comparison.h): a prefix bounds the texts that begin with
    // it only so, in any case. So do the bounds of a range in a column whose
    // keys hold only the first characters: "ТЭЦ-1 котел" comes before
    // "тэц-2 насос", but cut to three characters after it, and the index
    // orders by the cut texts first. One value, whose equal texts have equal
    // first characters, bounds it by the column's own order.
    const bool byLetters = OrdersAsAnsiText(part.type);
    const bool point = range.low && range.high && sameValue(*range.low, *range.high);
    TABSKeyLimits bounds{1, -1,
                         ignoreCase && !part.caseInsensitive ? TABSTextCompare::IgnoreCase
                                                             : TABSTextCompare::Column};
    const bool boundsUsable = !part.truncated || point || byLetters;
    if (part.truncated && !point) bounds.text = TABSTextCompare::Letters;
    if (boundsUsable && range.low && keyFor(keyRef, layout, part.fieldNo, &*range.low, out.low)) {
        out.hasLow = true;
        out.lowLimits = bounds;
    }
    if (boundsUsable && point && out.hasLow) {
        out.high = out.low;  // an "=": one key bounds both ends
        out.hasHigh = true;
        out.highLimits = bounds;
    } else if (boundsUsable && range.high &&
               keyFor(keyRef, layout, part.fieldNo, &*range.high, out.high)) {
        out.hasHigh = true;
        out.highLimits = bounds;
    }
    std::vector<std::uint8_t> prefixKey;
    if (byLetters && range.prefix && range.prefix->StringLength() > 0 &&
        keyFor(keyRef, layout, part.fieldNo, &*range.prefix, prefixKey)) {
        const TABSKeyLimits letters{1, range.prefix->StringLength(), TABSTextCompare::Letters};
        // The prefix bounds an end that no range bound reaches past it.
        auto looser = [&](const std::vector<std::uint8_t>& key, int side) {
            return keyRef.CompareKeys(key.data(), prefixKey.data(), letters) * side < 0;
        };
        if (!out.hasLow || looser(out.low, 1)) {
            out.low = prefixKey;
            out.lowLimits = letters;
            out.hasLow = true;
        }
        if (!out.hasHigh || looser(out.high, -1)) {
            out.high = std::move(prefixKey);
            out.highLimits = letters;
            out.hasHigh = true;
        }
    }
    out.usable = out.hasLow || out.hasHigh;
    return out;
}

std::int64_t EstimateIntervalRecords(TABSBTreeRecordIndex& index, std::int32_t session,
                                     std::int64_t tableRecords, const TABSIndexInterval& interval,
                                     TABSKeyPath* start, std::vector<TABSRecordID>* exactIds) {
    if (exactIds) exactIds->clear();
    // The walk starts where the caller's start path is to stand.
    TABSKeyPath ownStart, to;
    TABSKeyPath& from = start ? *start : ownStart;
    const bool any = interval.hasLow ? index.FindKey(session, interval.low.data(),
                                                     TABSKeyFind::NearestGreater, from,
                                                     interval.lowLimits)
                                     : index.First(session, from);
    if (!any) {
        from = {};  // an empty interval leaves no start to stand on
        return 0;
    }
    TABSBTree& tree = index.Tree();
    if (interval.hasHigh) {
        // The interval is counted leaf by leaf from its first entry: a leaf
        // whose last entry is inside it counts whole, and the leaf where it
        // ends is searched for its end. Only an interval longer than a few
        // leaves needs the second descent and an estimate.
        const auto& keyRef = index.KeyRef();
        auto afterHigh = [&](const std::uint8_t* entry) {
            return keyRef.CompareKeys(entry, interval.high.data(), interval.highLimits) > 0;
        };
        std::int64_t counted = 0;
        int leaves = 0;
        bool ended = true;  // the interval ends within the walk (or with the tree)
        std::vector<TABSRecordID> ids;
        tree.WalkLeaves(session, from, [&](const TABSBTreePage& leaf, int first) {
            // The first entry after the interval. A narrow interval ends
            // within a few entries, which lie next to each other in the page:
            // they are stepped through before any binary search.
            const int count = leaf.Count();
            int lo = first;
            const int stepped = std::min(count, first + kExactCountEntries + 1);
            while (lo < stepped && !afterHigh(leaf.Entry(lo))) ++lo;
            if (lo == stepped && lo < count) {
                int hi = count - 1;
                if (!afterHigh(leaf.Entry(hi))) lo = hi = count;
                while (lo < hi) {
                    const int mid = (lo + hi) / 2;
                    if (afterHigh(leaf.Entry(mid))) hi = mid; else lo = mid + 1;
                }
            }
            if (exactIds && counted + (lo - first) <= kExactCountEntries)
                for (int i = first; i < lo; ++i)
                    ids.push_back(TABSRecordID::Load(leaf.Entry(i) + keyRef.KeySize()));
            counted += lo - first;
            if (lo < leaf.Count()) return false;
            if (++leaves < kExactCountLeaves) return true;
            ended = false;
            return false;
        });
        if (ended) {
            if (exactIds && counted <= kExactCountEntries) *exactIds = std::move(ids);
            return counted;
        }
        if (!index.FindKey(session, interval.high.data(), TABSKeyFind::NearestSmaller, to,
                           interval.highLimits))
            return 0;
    } else if (!index.Last(session, to)) {
        return 0;
    } else {
        const std::int64_t exact = tree.CountFromTo(session, from, to, kExactCountLeaves);
        if (exact >= 0) return exact;
    }
    // Far apart: the ends' shares of the tree, from the levels above them.
    const double share = TABSBTree::ShareOf(to) - TABSBTree::ShareOf(from);
    return std::max<std::int64_t>(
        1, static_cast<std::int64_t>(share * static_cast<double>(tableRecords)));
}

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
        TABSIndexInterval interval =
            IndexIntervalFor(indexes[i]->KeyRef(), table.Layout(), conditions);
        if (!interval.usable) continue;
        if (interval.empty) {
            plan.empty_ = true;
            plan.pages_ = 0;
            return plan;
        }
        TABSKeyPath start;
        std::vector<TABSRecordID> exactIds;
        const double pages = pagesFor(EstimateIntervalRecords(
            *indexes[i], session, table.Records().RecordCount(), interval, &start, &exactIds));
        if (pages < plan.pages_) {
            plan.indexNo_ = static_cast<int>(i);
            plan.pages_ = pages;
            plan.pointOfWholeKey_ = isPointOfWholeKey(indexes[i]->KeyRef(), interval);
            plan.candidatesAreMatches_ = isIntegerEquality(indexes[i]->KeyRef(), conditions);
            plan.hasLow_ = interval.hasLow;
            plan.hasHigh_ = interval.hasHigh;
            plan.low_ = std::move(interval.low);  // the interval is this index's alone
            plan.high_ = std::move(interval.high);
            plan.lowLimits_ = interval.lowLimits;
            plan.highLimits_ = interval.highLimits;
            plan.start_ = std::move(start);
            plan.exactIds_ = std::move(exactIds);
        }
    }
    return plan;
}

bool TABSScanPlan::startPath(TABSBTreeRecordIndex& index, std::int32_t session,
                             TABSKeyPath& path) const {
    path = start_;
    return !path.Empty() ||
           (hasLow_ ? index.FindKey(session, low_.data(), TABSKeyFind::NearestGreater, path,
                                    lowLimits_)
                    : index.First(session, path));
}

std::vector<TABSRecordID> TABSScanPlan::IndexCandidates(TABSDiskTableData& table,
                                                        std::int32_t session) const {
    if (empty_ || indexNo_ < 0) return {};
    if (!exactIds_.empty()) return exactIds_;
    auto& index = *table.Indexes()[static_cast<std::size_t>(indexNo_)];
    TABSKeyPath path;
    if (!startPath(index, session, path)) return {};
    const TABSRecordKeyRef& keyRef = index.KeyRef();
    std::vector<TABSRecordID> ids;
    index.Tree().WalkEntries(session, path, [&](const std::uint8_t* entry) {
        if (hasHigh_ && keyRef.CompareKeys(entry, high_.data(), highLimits_) > 0) return false;
        ids.push_back(TABSRecordID::Load(entry + keyRef.KeySize()));
        return true;
    });
    return ids;
}

void TABSScanPlan::Scan(TABSDiskTableData& table, std::int32_t session,
                        const Visitor& visit) const {
    if (empty_) return;
    if (indexNo_ < 0) {
        table.Records().ScanRecords(session, {}, true, visit);
        return;
    }
    if (!exactIds_.empty()) {
        for (const TABSRecordID& id : exactIds_)
            if (!visit(id, nullptr)) return;
        return;
    }
    auto& index = *table.Indexes()[static_cast<std::size_t>(indexNo_)];
    TABSKeyPath path;
    if (!startPath(index, session, path)) return;
    // The path keeps a copy of the entry it stands on: key, then RecordID.
    const std::uint16_t keySize = index.KeyRef().KeySize();
    do {
        if (hasHigh_ &&
            index.KeyRef().CompareKeys(path.entry.data(), high_.data(), highLimits_) > 0)
            return;
        if (!visit(TABSRecordID::Load(path.entry.data() + keySize), nullptr)) return;
    } while (index.Next(session, path));
}

}  // namespace kvarnis::engine
