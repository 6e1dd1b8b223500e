#pragma once
// The smart value text of the filter dialog, cut into its terms.
//
//   value-text  := alternative { "or" alternative }
//   alternative := term { "and" term }
//   term        := [operator] ( "null" | quoted | plain )
//   operator    := "=" | "<>" | ">" | ">=" | "<" | "<="
//
// "or", "and" and "null" are words in any letter case standing alone between
// blanks ("ТЭЦ or котел"; "Ortho" and "котел-or" are plain text); "and" binds
// tighter than "or". A term wholly in double quotes is literal: operator words,
// "null" and "%" lose their meaning inside it and a doubled quote stands for one
// ("\"a or b\"", "=\"null\"", "\"50%\""). A quote elsewhere is an ordinary
// character (ООО "Ромашка"). Blanks inside a plain term are kept as typed.
// Empty alternatives and terms ("or котел", "ТЭЦ and") are left out.
// Qt-free; texts are UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::widgets::dialogs {

enum class CompareOp { None, Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual };

struct SmartTerm {
    CompareOp op = CompareOp::None;
    std::string value;    // after the operator, quotes removed; empty for null
    bool literal = false;  // written in double quotes
    bool null = false;     // the word null: the field is empty
};

// The alternatives joined by "or", each a list of terms joined by "and".
using SmartCondition = std::vector<std::vector<SmartTerm>>;

// Throws FilterInputError naming `fieldLabel` for an operator without a value.
SmartCondition parseSmartValue(std::string_view text, std::string_view fieldLabel);

// The operator as it is written ("", "=", ">=").
std::string_view operatorText(CompareOp op);

}  // namespace kvarnis::widgets::dialogs
