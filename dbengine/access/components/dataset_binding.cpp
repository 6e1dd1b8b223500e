// TABSDataSet: binding to the database it works in.

#include "dbengine/access/components/abs_dataset.h"

namespace kvarnis::engine {

void TABSDataSet::BindDatabase() {
    if (directSession_) {
        session_ = directSession_;
        return;
    }
    if (databaseName_.empty()) Error("DatabaseName property is blank");
    Error("Database open error");
}

void TABSDataSet::UnbindDatabase() { session_ = nullptr; }

bool TABSDataSet::SilentDatabase() const { return false; }

}  // namespace kvarnis::engine
