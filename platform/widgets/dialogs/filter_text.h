#pragma once
// The record filter text that the filter dialog hands to a dataset, built from
// the criteria the user entered for its fields. Qt-free; texts are UTF-8 (the
// dialog converts the result to the ANSI code page before setting it).
//
// Criterion by value: the smart value text of smart_value.h, whose terms mean,
// by the kind of field:
//   text      plain          the field begins with the value; "%" inside stands
//                            for any run of characters ("%насос" finds насос
//                            anywhere); every other character stands for itself
//             =value         the whole field is the value ("%" still a wildcard)
//             > >= < <= <>   ordered as the engine collates; "<>" without "%"
//                            compares, with "%" it is the opposite of "="
//             "literal"      the quoted text begins the field, "%" included
//   number    2,5  or 2.5    the field, rounded to 0.0001, equals the value
//                            rounded to 0.0001; the operators compare the
//                            rounded field the same way (">2,5": above 2.50005)
//   integer   12             whole numbers only
//   date      31.12.2020, 12.2020, 2020, 2020-12-31: a day, a month or a year;
//             "=" (or none) is within the period, ">" after it, ">=" from its
//             start, "<" before it, "<=" up to its end, "<>" outside it
//   time      9:05, 09:05:30
//   logical   да / нет, true / false, 1 / 0
//   any       null (=null): the field is empty; <>null: the field is not empty
// Empty fields satisfy nothing but the null terms: every other term, "<" and
// "<>" included, leaves them out.
//
// Criterion by range: a start and an end, either may be empty, each one value
// taken as typed (no operators, no words, no wildcard). The field lies from the
// start up to and including the end: for numbers and dates the whole rounded
// number or period of the end counts; for text the end also takes the texts
// that begin with it (А .. В keeps "Вода").
//
// Several criteria are joined with AND. With nonMatching the whole is negated:
// NOT (...). Every condition above is true or false, never unknown, so the
// negation keeps exactly the records the criteria leave out, empty fields
// included.
//
// The text is safe against any input: field names stand in brackets (or
// backquotes when a name holds "]"), texts in single quotes with the quote
// doubled, and numbers, dates and times are written by this code from the
// values it read; nothing typed reaches the filter unquoted.
//
// Text comparisons follow the dataset's FilterOptions (foCaseInsensitive); the
// dialog also sets foNoPartialCompare so that a typed "*" is an ordinary
// character.

#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/field_type.h"

namespace kvarnis::widgets::dialogs {

struct FilterCriterion {
    std::string fieldName;   // the field's name
    std::string fieldLabel;  // named in messages; the field name when empty
    dataset::TFieldType fieldType = dataset::ftString;
    bool byRange = false;
    std::string value;                 // by value: the smart value text
    std::string rangeStart, rangeEnd;  // by range

    // No input for the way it is entered (blanks count as none).
    bool empty() const;
};

// Whether a field of this type can take a criterion (not BLOBs, bytes, ...).
bool filterableType(dataset::TFieldType type);
// Whether its values are text (strings, memos, GUIDs).
bool isTextField(dataset::TFieldType type);

// 'text' with each quote doubled.
std::string quoteText(std::string_view text);
// [name], or `name` with "`" and "\" escaped by "\" when the name holds "]".
std::string quoteFieldName(std::string_view name);

// The condition of one criterion; empty when it has no input (or only empty
// terms). Throws FilterInputError for input its field cannot take.
std::string criterionCondition(const FilterCriterion& criterion);

// The filter text of all criteria; empty when none has input. Throws
// FilterInputError for the first criterion that cannot be read.
std::string buildFilterText(const std::vector<FilterCriterion>& criteria, bool nonMatching);

}  // namespace kvarnis::widgets::dialogs
