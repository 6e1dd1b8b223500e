/*
 * Converts single field values in both directions between the engine's typed values or memory
 * records and the dataset framework's smaller set of kinds. On the way out the integer types
 * become 64-bit integers, floats and currency become doubles, and types without a case of their
 * own become raw bytes. The record route hands what it does not read itself to the variant route,
 * so both must give the same kind for a type. On the way in the target storage type matters only
 * for date-times and bytes.
 */
#include "dbengine/access/components/field_value_forms.h"

#include "dbengine/access/metadata/record_values.h"
#include "dbengine/values/value_conversion.h"

namespace kvarnis::engine {

using dataset::TDateTime;
using dataset::TFieldValue;

TFieldValue FieldValueFromEngine(const TABSVariant& value) {
    // Settled before the type is looked at, so a null Integer comes back as the framework's null.
    if (value.IsNull()) return {};
    using S = StorageType;
    switch (value.type()) {
        case S::FixedAnsiString:
        case S::AnsiString:
        case S::Memo:
            return TFieldValue(value.AsString());
        case S::FixedWideString:
        case S::WideString:
        case S::WideMemo:
            return TFieldValue(value.AsWideString());
        case S::Shortint:
        case S::Smallint:
        case S::Integer:
        case S::Largeint:
        case S::Byte:
        case S::Word:
        case S::Cardinal:
            // A Cardinal of 4294967295 stays positive here, where a signed 32-bit number would
            // turn it into -1.
            return TFieldValue(value.AsLargeint());
        case S::Single:
        case S::Double:
        case S::Extended:
        case S::Currency:
            return TFieldValue(value.AsDouble());
        case S::Date:
            return TFieldValue(TDateTime{value.AsPlatformDate()});
        case S::Time:
            return TFieldValue(TDateTime{value.AsPlatformTime()});
        case S::DateTime:
            return TFieldValue(TDateTime{value.AsPlatformDateTime()});
        case S::Logical:
            return TFieldValue(value.AsLogical());
        // The remaining types travel as a copy of their bytes; the length comes from dataSize, so
        // zero bytes inside the data are kept.
        default: {
            const auto* bytes = value.data();
            return TFieldValue(dataset::TBytes(bytes, bytes + value.dataSize()));
        }
    }
}

TFieldValue FieldValueFromRecord(const TABSRecordLayout& layout, int field,
                                 const std::uint8_t* memoryRecord) {
    if (TABSRecordLayout::IsNull(memoryRecord, field)) return {};
    const auto& slot = layout.Field(field);
    const std::uint8_t* data = memoryRecord + slot.memoryOffset;
    using S = StorageType;
    switch (slot.type) {
        case S::FixedAnsiString:
        case S::AnsiString: return TFieldValue(ansiTextOf(data, slot.memorySize));
        // The scalar type must match the slot in width and sign before it is widened: the byte
        // 0xFF is -1 as Shortint but 255 as Byte.
        case S::Shortint: return TFieldValue(std::int64_t{loadScalar<std::int8_t>(data)});
        case S::Smallint: return TFieldValue(std::int64_t{loadScalar<std::int16_t>(data)});
        case S::Integer: return TFieldValue(std::int64_t{loadScalar<std::int32_t>(data)});
        case S::Largeint: return TFieldValue(loadScalar<std::int64_t>(data));
        case S::Byte: return TFieldValue(std::int64_t{loadScalar<std::uint8_t>(data)});
        case S::Word: return TFieldValue(std::int64_t{loadScalar<std::uint16_t>(data)});
        case S::Cardinal: return TFieldValue(std::int64_t{loadScalar<std::uint32_t>(data)});
        default: return FieldValueFromEngine(ReadFieldValue(layout, field, memoryRecord));
    }
}

TABSVariant EngineValueFromField(const TFieldValue& value, StorageType target) {
    using K = TFieldValue::Kind;
    // Starts out null, and the cases with nothing to store leave it so.
    TABSVariant out;
    switch (value.kind()) {
        case K::Null:
            break;
        case K::Boolean:
            out.SetLogical(value.Boolean());
            break;
        case K::Integer:
            // Not narrowed here: 300 meant for a Byte field leaves as a Largeint of 300.
            out.SetLargeint(value.Integer());
            break;
        case K::Float:
            out.SetDouble(value.Float());
            break;
        case K::String:
            if (!value.String().empty()) out.SetString(value.String());
            break;
        case K::WideString:
            if (!value.WideString().empty()) out.SetWideString(value.WideString());
            break;
        case K::DateTime:
            // With 2.25, a Date target takes 1900-01-01, a Time target 06:00, and any other target
            // both parts.
            if (target == StorageType::Date)
                out.SetDateFromPlatform(value.DateTime().value);
            else if (target == StorageType::Time)
                out.SetTimeFromPlatform(value.DateTime().value);
            else
                out.SetDateTimeFromPlatform(value.DateTime().value);
            break;
        case K::Bytes:
            // Empty byte data ends as null too.
            if (!value.Bytes().empty())
                out.SetData(value.Bytes().data(), static_cast<std::int32_t>(value.Bytes().size()),
                            true, target == StorageType::VarBytes ? target : StorageType::Bytes);
            break;
    }
    return out;
}

}  // namespace kvarnis::engine
