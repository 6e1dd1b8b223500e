#pragma once
// The failure of reading what a user typed into a filter or search dialog.
// what() is the Russian message for the user (UTF-8), ending with the field:
// "Значение «abc» не является числом. Поле: Pp".

#include <stdexcept>
#include <string>
#include <string_view>

namespace kvarnis::widgets::dialogs {

class FilterInputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws FilterInputError with `problem` and the field it concerns.
[[noreturn]] inline void failInput(std::string_view problem, std::string_view fieldLabel) {
    std::string message(problem);
    message += ". Поле: ";
    message += fieldLabel;
    throw FilterInputError(message);
}

// «text» as the messages quote a typed value.
inline std::string quotedForMessage(std::string_view text) {
    std::string out = "«";
    out += text;
    out += "»";
    return out;
}

}  // namespace kvarnis::widgets::dialogs
