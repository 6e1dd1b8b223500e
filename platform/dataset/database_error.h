#pragma once
// The framework's failures. EDatabaseError is the database error that the
// dataset error events (OnPostError, OnEditError, OnDeleteError) receive; the
// engine's own dataset errors derive from it. EAbort is the silent abort: the
// application's command guards end a command on it without a message.
//
// Checks made by a named component put its name and ": " before the message.

#include <stdexcept>
#include <string>
#include <string_view>

namespace kvarnis::dataset {

class EDatabaseError : public std::runtime_error {
  public:
    explicit EDatabaseError(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A value a field cannot take: a text its type cannot read, or a number
// beyond its range. Controls tell the user which in their own words.
class EFieldValueError : public EDatabaseError {
  public:
    enum Kind { NotConvertible, OutOfRange };
    EFieldValueError(const std::string& message, Kind kind)
        : EDatabaseError(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

class EAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Raises EAbort.
[[noreturn]] void Abort();

// "name: message" when the component has a name, else the message alone.
std::string ComponentMessage(std::string_view message, std::string_view componentName);

// Raises EDatabaseError with ComponentMessage(message, componentName).
[[noreturn]] void DatabaseError(std::string_view message, std::string_view componentName = {});

// Replaces each "%s" of `format` in turn by the next argument.
std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args);

// The framework's messages.
namespace messages {
inline constexpr std::string_view kDataSetClosed =
    "Cannot perform this operation on a closed dataset";
inline constexpr std::string_view kDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr std::string_view kDataSetEmpty =
    "Cannot perform this operation on an empty dataset";
inline constexpr std::string_view kDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr std::string_view kNotEditing = "Dataset not in edit or insert mode";
inline constexpr std::string_view kFieldNotFound = "Field '%s' not found";
inline constexpr std::string_view kFieldRequired = "Field '%s' must have a value";
inline constexpr std::string_view kFieldReadOnly = "Field '%s' cannot be modified";
inline constexpr std::string_view kFieldAccessError = "Cannot access field '%s' as type %s";
inline constexpr std::string_view kInvalidIntegerValue =
    "'%s' is not a valid integer value for field '%s'";
inline constexpr std::string_view kInvalidFloatValue =
    "'%s' is not a valid floating point value for field '%s'";
inline constexpr std::string_view kInvalidBoolValue =
    "'%s' is not a valid boolean value for field '%s'";
inline constexpr std::string_view kInvalidDateTimeValue =
    "'%s' is not a valid date and time for field '%s'";
inline constexpr std::string_view kInvalidDateValue = "'%s' is not a valid date for field '%s'";
inline constexpr std::string_view kInvalidTimeValue = "'%s' is not a valid time for field '%s'";
inline constexpr std::string_view kInvalidGuidValue = "'%s' is not a valid GUID for field '%s'";
inline constexpr std::string_view kFieldRangeError =
    "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline constexpr std::string_view kDuplicateFieldName = "Duplicate field name '%s'";
inline constexpr std::string_view kFieldIndexError = "Field index out of range";
inline constexpr std::string_view kIndexNotFound = "Index '%s' not found";
inline constexpr std::string_view kNoIndexForFields = "Нет индекса для полей '%s'";
inline constexpr std::string_view kParameterNotFound = "Parameter '%s' not found";
inline constexpr std::string_view kRecordNotFound = "Record not found";
inline constexpr std::string_view kBookmarkNotFound = "Bookmark not found";
inline constexpr std::string_view kCircularDataLink = "Circular datalinks are not allowed";
inline constexpr std::string_view kDataSourceChange = "DataSource cannot be changed";
inline constexpr std::string_view kFieldNameMissing = "Field name missing";
inline constexpr std::string_view kDataSetMissing = "Field '%s' has no dataset";
inline constexpr std::string_view kKeyValueCount =
    "Number of key values does not match the key fields";
inline constexpr std::string_view kNotBrowsing = "Dataset not in browse mode";
}  // namespace messages

}  // namespace kvarnis::dataset
