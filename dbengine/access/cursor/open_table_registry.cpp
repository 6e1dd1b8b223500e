/*
 * Hands out one registry per database object and keeps the table data that cursors share under
 * upper-cased names. A caller gets the registry from For, joins a table with Open and leaves it
 * with Close; when the cursor count reaches zero the entry goes, together with its generation and
 * temporary indexes. Calls that take table data find its entry by address, not by name. One
 * recursive mutex guards the map in each of these calls.
 */
#include "dbengine/access/cursor/open_table_registry.h"

#include "platform/os/code_page.h"

namespace kvarnis::engine {

// The map holds weak pointers, so a registry lives only as long as its callers keep it. A live
// registry owns its database object, so the address used as key cannot pass to another object
// meanwhile.
std::shared_ptr<OpenTableRegistry> OpenTableRegistry::For(
    const std::shared_ptr<TABSDiskDatabaseData>& database) {
    static std::mutex listMutex;
    static std::map<const TABSDiskDatabaseData*, std::weak_ptr<OpenTableRegistry>> registries;
    std::lock_guard guard(listMutex);
    // Clears out dead registries on each call, so the map does not grow with every database ever
    // opened.
    std::erase_if(registries, [](const auto& item) { return item.second.expired(); });
    auto& slot = registries[database.get()];
    auto registry = slot.lock();
    if (!registry) {
        registry = std::make_shared<OpenTableRegistry>(database);
        slot = registry;
    }
    return registry;
}

TABSDiskTableData& OpenTableRegistry::Open(const std::string& name, int cursor, bool exclusive,
                                           std::int32_t session) {
    std::lock_guard guard(mutex_);
    auto& entry = tables_[os::ansiUpperCase(name)];
    if (!entry.table) entry.table = std::make_unique<TABSDiskTableData>(db_, name);
    try {
        entry.table->OpenTable(cursor, exclusive, false, session);
    } catch (...) {
        // A failed first open leaves no cursors, so its entry goes; an entry that other cursors
        // have joined stays.
        if (entry.table->CursorCount() == 0) tables_.erase(os::ansiUpperCase(name));
        throw;
    }
    return *entry.table;
}

std::map<std::string, OpenTableRegistry::Entry>::iterator OpenTableRegistry::findEntry(
    const TABSDiskTableData& table) {
    for (auto it = tables_.begin(); it != tables_.end(); ++it)
        if (it->second.table.get() == &table) return it;
    return tables_.end();
}

void OpenTableRegistry::Close(TABSDiskTableData& table, int cursor) {
    std::lock_guard guard(mutex_);
    const auto it = findEntry(table);
    if (it == tables_.end()) return;
    // The entry goes with its last cursor even when closing reports a fault.
    struct Drop {
        OpenTableRegistry& self;
        std::map<std::string, Entry>::iterator it;
        ~Drop() {
            // Runs on normal return and during unwinding, still under the lock because guard was
            // built before drop. The erase destroys the table data, so the caller's reference is
            // dead after the last cursor closes.
            if (it->second.table->CursorCount() == 0) self.tables_.erase(it);
        }
    } drop{*this, it};
    table.CloseTable(cursor);
}

TABSDiskTableData* OpenTableRegistry::Find(const std::string& name) {
    std::lock_guard guard(mutex_);
    const auto it = tables_.find(os::ansiUpperCase(name));
    return it == tables_.end() ? nullptr : it->second.table.get();
}

// Destroys the table data whatever its cursor count, so no reference to it may be used afterwards.
void OpenTableRegistry::Forget(TABSDiskTableData& table) {
    std::lock_guard guard(mutex_);
    const auto it = findEntry(table);
    if (it != tables_.end()) tables_.erase(it);
}

// A table that is not registered answers 0, the same as an entry that was never bumped.
std::uint64_t OpenTableRegistry::Generation(const TABSDiskTableData& table) const {
    std::lock_guard guard(mutex_);
    for (const auto& [name, entry] : tables_)
        if (entry.table.get() == &table) return entry.generation;
    return 0;
}

void OpenTableRegistry::BumpGeneration(const TABSDiskTableData& table) {
    std::lock_guard guard(mutex_);
    const auto it = findEntry(table);
    if (it != tables_.end()) ++it->second.generation;
}

// The lock ends with the call but the reference lives on: adding other tables does not move it,
// while erasing this table's entry ends it.
std::vector<std::shared_ptr<TABSTemporaryIndex>>& OpenTableRegistry::TemporaryIndexes(
    const TABSDiskTableData& table) {
    std::lock_guard guard(mutex_);
    const auto it = findEntry(table);
    if (it == tables_.end()) {
        static thread_local std::vector<std::shared_ptr<TABSTemporaryIndex>> none;
        none.clear();
        return none;
    }
    return it->second.temporaryIndexes;
}

}  // namespace kvarnis::engine
