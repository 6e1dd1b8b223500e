#pragma once
// Lets the tests' failure messages show Qt texts as text.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
