/*
 * Sorts dataset field types into export classes, display names, SQL type texts and blob or memo
 * flags, and finds a column by its name. The type functions are separate switches that share no
 * state, so a field type added to one of them is not picked up by the others. One type can land
 * differently in each: ftMemo is text for columnTypeOf but a BLOB for sqlTypeName.
 */
#include "export/engine/export_columns.h"

#include "platform/os/code_page.h"

namespace kvarnis::qexport {

using namespace dataset;

TQExportColType columnTypeOf(TFieldType type) {
    switch (type) {
        case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo:
        case ftBlob: case ftGuid:
            return ectString;
        case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
            return ectInteger;
        case ftLargeint: return ectBigint;
        case ftFloat: case ftBCD: case ftFMTBcd: return ectFloat;
        case ftCurrency: return ectCurrency;
        case ftDate: return ectDate;
        case ftTime: return ectTime;
        case ftDateTime: case ftTimeStamp: return ectDateTime;
        case ftBoolean: return ectBoolean;
        default: return ectUnknown;
    }
}

const char* columnTypeName(TQExportColType type) {
    switch (type) {
        case ectInteger: case ectBigint: return "Integer";
        case ectFloat: return "Float";
        case ectCurrency: return "Currency";
        case ectDate: return "Date";
        case ectTime: return "Time";
        case ectDateTime: return "DateTime";
        case ectString: return "String";
        case ectBoolean: return "Boolean";
        default: return "Unknown";
    }
}

// Only the character types use the size: ftString with size 12 gives CHAR(12), while ftInteger
// gives INTEGER whatever size is passed.
std::string sqlTypeName(TFieldType type, int size) {
    switch (type) {
        case ftString: case ftFixedChar: case ftWideString:
            return "CHAR(" + std::to_string(size) + ")";
        case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftLargeint:
            return "INTEGER";
        case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
            return "DOUBLE PRECISION";
        case ftDate: case ftTime: case ftDateTime:
            return "DATE";
        case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo:
            return "BLOB";
        case ftOraClob:
            return "CLOB";
        default:
            return "UNKNOWN";
    }
}

bool isBlobType(TFieldType type) {
    switch (type) {
        case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
        case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftOraClob:
            return true;
        default:
            return false;
    }
}

// The three types named here are also in the list of isBlobType, so a memo counts as a blob too; a
// new memo type has to go into both.
bool isMemoType(TFieldType type) { return type == ftMemo || type == ftFmtMemo || type == ftOraClob; }

int TQExportColumns::IndexOfName(std::string_view name) const {
    // The length test comes first and spares the case-insensitive comparison for names of another
    // length. If two columns share a name, the lower index is returned.
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].Name.size() == name.size() &&
            os::ansiEqualIgnoringCase(items_[static_cast<std::size_t>(i)].Name, name))
            return i;
    return -1;
}

}  // namespace kvarnis::qexport
