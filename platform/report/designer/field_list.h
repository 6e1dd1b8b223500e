#pragma once
// The fields a text object may refer to: the data source's fields as the
// designer lists them, and the reference a text carries for one of them.
// Names and labels come from the dataset in the ANSI code page and are
// handed out in UTF-8, the encoding of template texts.

#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::dataset { class TDataSet; }

namespace kvarnis::report::designer {

struct FieldEntry {
    std::string name;   // the field's name, UTF-8
    std::string label;  // its display label (the name when it has none), UTF-8
};

// The dataset's fields in their order: its field objects when it has any,
// otherwise its field definitions. No dataset, no fields.
std::vector<FieldEntry> datasetFields(const dataset::TDataSet* dataSet);

// "[NAME]": the reference a text object prints the field's value through.
std::string fieldReference(std::string_view fieldName);

}  // namespace kvarnis::report::designer
