#include "export/dbf/dbf_field_names.h"

#include "export/dbf/dbf_layout.h"
#include "platform/os/code_page.h"

namespace kvarnis::qexport::dbf {

std::string DbfFieldNames::Make(std::string_view fieldName) {
    const std::string cut = os::ansiUpperCase(fieldName.substr(0, kNameLength));
    if (taken_.insert(cut).second) return cut;
    int& n = repeats_[cut];
    for (++n;; ++n) {
        const std::string suffix = "~" + std::to_string(n);
        std::string name = cut.substr(0, kNameLength - suffix.size()) + suffix;
        if (taken_.insert(name).second) return name;
    }
}

}  // namespace kvarnis::qexport::dbf
