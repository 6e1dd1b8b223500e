/*
 * Lists a dataset's fields as name and label pairs in UTF-8 and builds the bracketed reference
 * that a text carries for one of them.
 */
#include "platform/report/designer/field_list.h"

#include "platform/dataset/dataset.h"
#include "platform/os/code_page.h"

namespace kvarnis::report::designer {

std::vector<FieldEntry> datasetFields(const dataset::TDataSet* dataSet) {
    std::vector<FieldEntry> entries;
    if (!dataSet) return entries;
    const auto& fields = dataSet->Fields();
    if (fields.Count() > 0) {
        for (int i = 0; i < fields.Count(); ++i)
            entries.push_back({os::ansiToUtf8(fields[i].FieldName()),
                               os::ansiToUtf8(fields[i].DisplayLabel())});
        return entries;
    }
    const auto& defs = dataSet->FieldDefs();
    // Only the name is taken from a definition, so it serves as the label too; the designer's list
    // then shows it plain, without brackets.
    for (int i = 0; i < defs.Count(); ++i) {
        std::string name = os::ansiToUtf8(defs[i].Name());
        entries.push_back({name, name});
    }
    return entries;
}

std::string fieldReference(std::string_view fieldName) {
    std::string reference;
    reference.reserve(fieldName.size() + 2);
    reference += '[';
    reference += fieldName;
    reference += ']';
    return reference;
}

}  // namespace kvarnis::report::designer
