#pragma once
// EABSEngineError: a non-zero result of a cursor's begin edit, post, cancel or
// delete, raised by the dataset components. It is a database error of the
// dataset framework, so it reaches OnPostError, OnEditError and
// OnDeleteError. Message: "Morvante Engine Error # <code> <text>", where the
// text is the cursor's fixed text for the code, or for -8 the full message of
// the engine error that stopped the write (with its " - Native error: " part).

#include <cstdint>
#include <string>

#include "platform/dataset/database_error.h"

namespace kvarnis::engine {

class TABSCursor;

class EABSEngineError : public dataset::EDatabaseError {
  public:
    EABSEngineError(std::int32_t errorCode, std::string errorText);

    std::int32_t ErrorCode() const { return errorCode_; }
    const std::string& ErrorText() const { return errorText_; }

  private:
    std::int32_t errorCode_;
    std::string errorText_;
};

// The text EABSEngineError carries for `result` of `cursor`'s last write.
std::string EngineResultText(const TABSCursor& cursor, int result);

// Raises EABSEngineError for a non-zero `result`; nothing for 0.
void CheckEngineResult(const TABSCursor& cursor, int result);

}  // namespace kvarnis::engine
