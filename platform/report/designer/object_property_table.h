#pragma once
// The properties of a template object that the properties panel edits, as a
// declared table: the panel builds one editor per row and shows the rows that
// apply to the selected object's kind. The text and the picture have editors
// of their own (a text box with the field list, a load button).

#include <QVariant>
#include <vector>

#include "platform/report/template/report_template.h"

namespace kvarnis::report::designer {

enum class PropertyEditor {
    Number,  // a spin box in mm or points: min, max, step, decimals
    Check,   // a check box
    Choice,  // a drop-down of `choices`, the value is the index
    Font,    // an editable drop-down of font families, the value is the text
    Line,    // a line of text
};

// Kinds a row applies to, as a bit set of 1 << ObjectKind.
inline constexpr unsigned kindBit(ObjectKind kind) { return 1u << static_cast<unsigned>(kind); }
inline constexpr unsigned kAllKinds = 0xFu;

struct ObjectProperty {
    const char* key;      // object name of the editor
    const char* caption;  // its label and accessible name
    PropertyEditor editor;
    unsigned kinds;
    double minimum = 0, maximum = 0, step = 1;
    int decimals = 0;
    std::vector<const char*> choices = {};
    QVariant (*get)(const ReportObject&) = nullptr;
    void (*set)(ReportObject&, const QVariant&) = nullptr;
};

const std::vector<ObjectProperty>& objectProperties();

}  // namespace kvarnis::report::designer
