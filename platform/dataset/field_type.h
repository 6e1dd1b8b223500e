#pragma once
// Field types of the dataset framework, in the framework's own order. The
// numbers appear in engine messages and in stored field definitions, so the
// order must never change.

#include <cstdint>

namespace kvarnis::dataset {

enum TFieldType : std::uint8_t {
    ftUnknown,      // 0
    ftString,       // 1
    ftSmallint,     // 2
    ftInteger,      // 3
    ftWord,         // 4
    ftBoolean,      // 5
    ftFloat,        // 6
    ftCurrency,     // 7
    ftBCD,          // 8
    ftDate,         // 9
    ftTime,         // 10
    ftDateTime,     // 11
    ftBytes,        // 12
    ftVarBytes,     // 13
    ftAutoInc,      // 14
    ftBlob,         // 15
    ftMemo,         // 16
    ftGraphic,      // 17
    ftFmtMemo,      // 18
    ftParadoxOle,   // 19
    ftDBaseOle,     // 20
    ftTypedBinary,  // 21
    ftCursor,       // 22
    ftFixedChar,    // 23
    ftWideString,   // 24
    ftLargeint,     // 25
    ftADT,          // 26
    ftArray,        // 27
    ftReference,    // 28
    ftDataSet,      // 29
    ftOraBlob,      // 30
    ftOraClob,      // 31
    ftVariant,      // 32
    ftInterface,    // 33
    ftIDispatch,    // 34
    ftGuid,         // 35
    ftTimeStamp,    // 36
    ftFMTBcd,       // 37
};

// The type's name without the "ft" prefix ("String", "Integer"), as messages show it.
const char* FieldTypeName(TFieldType type);

// Whether values of the type are texts (strings, memos, GUIDs): what a text
// search or a text criterion may be used on.
constexpr bool IsTextType(TFieldType type) {
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftMemo:
        case ftFmtMemo:
        case ftGuid:
            return true;
        default:
            return false;
    }
}

}  // namespace kvarnis::dataset
