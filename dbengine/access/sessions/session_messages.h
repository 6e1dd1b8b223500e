#pragma once
// Texts and native codes of the errors that sessions and database objects
// raise. The database errors are raised with the component's name before them
// unless noted.

#include <cstdint>
#include <string_view>

namespace kvarnis::engine::session_messages {

// EABSException 20002, formatted with the session name.
constexpr std::int32_t kInvalidSessionNameCode = 20002;
inline constexpr std::string_view kInvalidSessionName = "Invalid session name '%s'";

inline constexpr std::string_view kSessionNameMissing = "Session name missing";
inline constexpr std::string_view kDuplicateSessionName = "Duplicate session name '%s'";
inline constexpr std::string_view kSessionActive =
    "Cannot perform this operation on an active session";
inline constexpr std::string_view kAutoSessionActive =
    "Cannot modify SessionName while AutoSessionName is enabled";
inline constexpr std::string_view kAutoSessionExclusive =
    "Cannot enable AutoSessionName property with more than one session on a form or data-module";
inline constexpr std::string_view kAutoSessionExists =
    "Cannot add a session to the form or data-module while session '%s' has AutoSessionName "
    "enabled";

inline constexpr std::string_view kDatabaseNameMissing = "Database name missing";
inline constexpr std::string_view kDatabaseFileMissing = "Database file '%s' does not exist";
inline constexpr std::string_view kDatabaseOpenError = "Database open error";
inline constexpr std::string_view kCannotCreateDatabase = "Cannot create database";
inline constexpr std::string_view kDatabaseOpen =
    "Cannot perform this operation on an open database";
inline constexpr std::string_view kDatabaseClosed =
    "Cannot perform this operation on a closed database";
// Raised without the component's name.
inline constexpr std::string_view kInTransaction = "Database is already within a transaction";
inline constexpr std::string_view kDuplicateDatabaseName = "Duplicate database name '%s'";

// The name of the session the engine makes at start-up.
inline constexpr std::string_view kDefaultSessionName = "Default";

}  // namespace kvarnis::engine::session_messages
