#include "export/mdb/jet_column.h"

namespace kvarnis::mdb {

namespace {
int fixedLength(JetType type) {
    switch (type) {
        case JetType::Boolean: return 1;
        case JetType::Integer: return 2;
        case JetType::Long: return 4;
        default: return 8;
    }
}
}  // namespace

int layoutColumns(std::vector<JetColumn>& columns) {
    int fixedArea = 0, vars = 0, number = 0;
    for (JetColumn& c : columns) {
        c.number = number++;
        c.fixed = !(c.type == JetType::Text || c.type == JetType::Binary || c.isLongValue());
        if (c.fixed) {
            c.length = fixedLength(c.type);
            c.fixedOffset = fixedArea;
            // A Yes/No value lives in the null mask and takes no row bytes.
            if (c.type != JetType::Boolean) fixedArea += c.length;
        } else {
            c.varIndex = vars++;
            c.length = c.type == JetType::Text ? 2 * c.maxChars : c.type == JetType::Binary ? 510 : 0;
        }
    }
    return fixedArea;
}

int variableCount(const std::vector<JetColumn>& columns) {
    int n = 0;
    for (const JetColumn& c : columns) n += c.fixed ? 0 : 1;
    return n;
}

}  // namespace kvarnis::mdb
