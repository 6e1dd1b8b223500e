#include "dbengine/access/cursor/cursor_errors.h"

namespace kvarnis::engine {

std::string EditResultMessage(int result) {
    switch (result) {
        case erAddFailed:
            return "Error adding record";
        case erUpdateFailed:
            return "Error updating record";
        case erDeleteFailed:
            return "Error deleting record";
        case erUpdateModified:
            return "Error updating record - record was modified by other process";
        case erDeleteModified:
            return "Error deleting record - record was modified by other process";
        case erUpdateDeleted:
            return "Error updating record - record was deleted by other process";
        case erDeleteDeleted:
            return "Error deleting record - record was deleted by other process";
        case erUpdateTemporary:
            return "Cannot update record in temporary mode";
        case erDeleteTemporary:
            return "Cannot delete record in temporary mode";
        case erCancelTemporary:
            return "Cannot cancel operation in temporary mode";
        case erRecordLocked:
            return "Record is locked";
        case erTableLocked:
            return "Table is locked";
        default:
            return {};
    }
}

}  // namespace kvarnis::engine
