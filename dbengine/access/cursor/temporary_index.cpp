#include "dbengine/access/cursor/temporary_index.h"

#include "platform/os/guid.h"

namespace kvarnis::engine {
namespace {

std::string newTemporaryIndexName() {
    // The GUID without its braces and dashes keeps the name a plain identifier.
    std::string guid;
    for (char c : os::guidToString(os::newGuid()))
        if (c != '{' && c != '}' && c != '-') guid += c;
    return "TEMPORARY_INDEX_" + guid;
}

}  // namespace

TABSTemporaryIndex::TABSTemporaryIndex(const TABSDiskTableData& table,
                                       std::vector<TABSIndexColumn> columns,
                                       std::int32_t ownerSession)
    : name_(newTemporaryIndexName()),
      columns_(std::move(columns)),
      ownerSession_(ownerSession),
      keyRef_(std::make_shared<TABSRecordKeyRef>(columns_, IndexedFieldsOf(table.Metadata(), table.Layout()))) {}

void TABSTemporaryIndex::Refresh(TABSDiskTableData& table, std::int32_t session,
                                 std::uint64_t tableVersion) {
    if (built_ && builtVersion_ == tableVersion) return;
    auto entries = std::make_shared<std::vector<TABSSortedOrder::Entry>>();
    std::vector<std::uint8_t> record(static_cast<std::size_t>(table.Layout().MemoryRecordSize()));
    TABSRecordRequest request;
    request.direction = RecordDirection::Next;
    request.first = true;
    request.buffer = record.data();
    while (table.Records().GetRecord(session, request) == grFound) {
        entries->push_back({keyRef_->MakeKey(record.data()), request.id});
        request.first = false;
    }
    TABSSortedOrder::Sort(*keyRef_, *entries);
    entries_ = std::move(entries);
    builtVersion_ = tableVersion;
    built_ = true;
}

std::unique_ptr<TABSCursorOrder> TABSTemporaryIndex::MakeOrder() const {
    return std::make_unique<TABSSortedOrder>(keyRef_, entries_);
}

}  // namespace kvarnis::engine
