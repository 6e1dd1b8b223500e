#include "dbengine/access/components/engine_error.h"

#include "dbengine/access/cursor/abs_cursor.h"
#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {

EABSEngineError::EABSEngineError(std::int32_t errorCode, std::string errorText)
    : dataset::EDatabaseError("Morvante Engine Error # " + std::to_string(errorCode) + " " +
                              errorText),
      errorCode_(errorCode),
      errorText_(std::move(errorText)) {}

std::string EngineResultText(const TABSCursor& cursor, int result) {
    if (result != erWriteError) return EditResultMessage(result);
    // The cursor keeps the failed write's text and code apart; put back the
    // message the engine error itself showed (its texts are formatted ones).
    return EABSException(cursor.LastNativeError(), "%s", {cursor.LastMessage()}).what();
}

void CheckEngineResult(const TABSCursor& cursor, int result) {
    if (result != erOk) throw EABSEngineError(result, EngineResultText(cursor, result));
}

}  // namespace kvarnis::engine
