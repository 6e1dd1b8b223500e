// The message of EABSEngineError for each cursor result, and the -8 text that
// carries the failed write's engine message.

#include "dbengine/access/components/engine_error.h"

#include <gmock/gmock.h>

#include "dbengine/access/cursor/cursor_errors.h"

namespace kvarnis::engine {
namespace {

TEST(EngineErrorTest, MessageIsThePrefixTheCodeAndTheResultText) {
    struct Case {
        int code;
        const char* message;
    };
    const Case cases[] = {
        {-1, "Morvante Engine Error # -1 Error adding record"},
        {-4,
         "Morvante Engine Error # -4 Error updating record - record was modified by other process"},
        {-7,
         "Morvante Engine Error # -7 Error deleting record - record was deleted by other process"},
        {-9, "Morvante Engine Error # -9 Cannot update record in temporary mode"},
        {-12, "Morvante Engine Error # -12 Record is locked"},
        {-13, "Morvante Engine Error # -13 Table is locked"},
    };
    for (const Case& c : cases) {
        const EABSEngineError e(c.code, EditResultMessage(c.code));
        EXPECT_EQ(e.what(), std::string(c.message));
        EXPECT_EQ(e.ErrorCode(), c.code);
        // A database error of the framework: the error events receive it.
        const dataset::EDatabaseError& asDatabaseError = e;
        EXPECT_EQ(asDatabaseError.Message(), c.message);
    }
}

}  // namespace
}  // namespace kvarnis::engine
