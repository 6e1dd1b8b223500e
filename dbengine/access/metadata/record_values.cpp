#include "dbengine/access/metadata/record_values.h"

#include <algorithm>
#include <cstring>

#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {

void WriteFieldValue(const TABSRecordLayout& layout, int field, const TABSVariant& value,
                     std::uint8_t* memoryRecord) {
    const auto& slot = layout.Field(field);
    if (IsBlobStorageType(slot.type))
        throw EABSException(30007, "Unsupported data type '%s'", {storageTypeName(slot.type)});
    std::uint8_t* bytes = memoryRecord + slot.memoryOffset;
    std::memset(bytes, 0, static_cast<std::size_t>(slot.memorySize));
    TABSVariant typed = value;
    if (!typed.IsNull() && typed.type() != slot.type) typed.ConvertTo(slot.type);
    if (typed.IsNull() || typed.dataSize() <= 0) {
        TABSRecordLayout::SetNull(memoryRecord, field, true);
        return;
    }
    // A string keeps the characters that fit before the field's terminator
    // (one byte, or one UTF-16 unit); byte strings keep the bytes that fit.
    std::int32_t count = std::min(typed.dataSize(), slot.memorySize);
    if (isStorageString(slot.type)) {
        const std::int32_t unit = isStorageWideString(slot.type) ? 2 : 1;
        count = std::min(typed.dataSize() - unit, slot.memorySize - unit);
    }
    std::memcpy(bytes, typed.data(), static_cast<std::size_t>(std::max(count, 0)));
    TABSRecordLayout::SetNull(memoryRecord, field, false);
}

TABSVariant ReadFieldValue(const TABSRecordLayout& layout, int field,
                           const std::uint8_t* memoryRecord) {
    const auto& slot = layout.Field(field);
    TABSVariant value(slot.type);
    if (TABSRecordLayout::IsNull(memoryRecord, field)) return value;
    value.SetData(memoryRecord + slot.memoryOffset, slot.memorySize, true, slot.type);
    return value;
}

}  // namespace kvarnis::engine
