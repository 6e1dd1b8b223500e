#pragma once
// Texts between the dataset and the screen for the grid family: field text
// is ANSI bytes of the engine's code page, the screen's is UTF-16; declared
// titles are UTF-8 with "~" for a line break; failures carry ANSI or UTF-8.

#include <QString>
#include <exception>
#include <string>
#include <string_view>

namespace kvarnis::dataset {
class TField;
}

namespace kvarnis::widgets::grid {

// ANSI field text for the screen, and the screen's text as ANSI for a field.
QString screenText(std::string_view ansi);
std::string ansiText(const QString& text);

// Declared UTF-8 text as shown: "~" becomes a line break.
QString titleText(std::string_view utf8);
// The same with line breaks as blanks (for one-line uses such as hints).
QString flatTitleText(std::string_view utf8);

// A failure's message for the screen (ANSI messages converted).
QString failureText(const std::exception& error);

// The field's name as the user knows it (its display label), for messages.
QString fieldCaption(const dataset::TField& field);

// Field kinds as the editors see them.
bool isTextField(const dataset::TField& field);   // strings kept to Size characters
bool isLargeField(const dataset::TField& field);  // BLOB, memo and graphic fields
bool isMemoField(const dataset::TField& field);
bool isNumericField(const dataset::TField& field);

// The message for text that is longer than a text field holds; empty when it fits.
QString lengthProblem(const dataset::TField& field, const QString& text);

// The message for `text` that `field` refused with `error`: a text the field's
// type cannot take (not a number, not a date, out of range) is explained in
// Russian with the field's caption; any other failure keeps its own text.
QString inputProblem(const dataset::TField& field, const QString& text,
                     const std::exception& error);

}  // namespace kvarnis::widgets::grid
