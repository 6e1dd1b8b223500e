#pragma once
// TABSScanPlan: how a searching scan finds its candidate records.
//
// The conditions that compare a field with a constant (scan_conditions.h)
// give, for each index that leads with such a field in ascending order, an
// interval of that index. The number of records in each interval is taken
// from the index and costed in pages as records x record size / page size;
// the cheapest interval is walked, or every record in physical order when
// that is no dearer or no index applies. Every candidate still gets the full
// test of the caller, so the plan changes only how many records are read.

#include <cstdint>
#include <functional>
#include <vector>

#include "dbengine/access/scan_conditions.h"
#include "dbengine/storage/disk_table_data.h"

namespace kvarnis::engine {

class TABSScanPlan {
  public:
    // Chooses the plan for `conditions` (field indexes of the table's fields).
    static TABSScanPlan Choose(TABSDiskTableData& table, std::int32_t session,
                               std::uint16_t pageSize,
                               const std::vector<TABSScanCondition>& conditions);

    // The index walked, -1 for physical order.
    int IndexNo() const { return indexNo_; }
    // True when the conditions cannot all hold: no record qualifies.
    bool Empty() const { return empty_; }
    double EstimatedPages() const { return pages_; }

    // Calls `visit` for each candidate RecordID in the plan's order until it
    // answers false.
    void Scan(TABSDiskTableData& table, std::int32_t session,
              const std::function<bool(const TABSRecordID&)>& visit) const;

  private:
    int indexNo_ = -1;
    bool empty_ = false;
    double pages_ = 0;
    bool hasLow_ = false, hasHigh_ = false;
    std::vector<std::uint8_t> low_, high_;
    TABSKeyLimits lowLimits_, highLimits_;
};

}  // namespace kvarnis::engine
