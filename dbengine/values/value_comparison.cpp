#include "dbengine/values/value_comparison.h"

#include <optional>
#include <string>

#include "dbengine/core/abs_exception.h"
#include "dbengine/values/value_conversion.h"
#include "dbengine/values/text_buffer_comparison.h"
#include "dbengine/values/value_errors.h"
#include "dbengine/values/x87_extended.h"
#include "platform/os/collation.h"

namespace kvarnis::engine {

namespace {

using S = StorageType;

template <typename T>
int order(T a, T b) {
    if (a == b) return cmpEqual;
    return a < b ? cmpLess : cmpGreater;
}

int fromSign(int sign) { return sign == 0 ? cmpEqual : sign < 0 ? cmpLess : cmpGreater; }

template <typename Text>
Text prefix(Text text, std::int32_t partialLength) {
    if (partialLength >= 0 && text.size() > static_cast<std::size_t>(partialLength))
        text = text.substr(0, static_cast<std::size_t>(partialLength));
    return text;
}

}  // namespace

int CompareValuesOfType(const ValueRef& l, const ValueRef& r, StorageType type, bool caseInsensitive,
                    std::int32_t partialLength) {
    if (OrdersAsAnsiText(type)) return fromSign(CompareAnsiBuffers(l, r, caseInsensitive, partialLength));
    const void* a = l.data;
    const void* b = r.data;
    switch (type) {
    case S::FixedWideString:
    case S::WideString:
        return fromSign(os::compareUtf16(prefix(wideTextOf(a, l.size), partialLength),
                                         prefix(wideTextOf(b, r.size), partialLength), caseInsensitive));
    case S::Shortint: return order(loadScalar<std::int8_t>(a), loadScalar<std::int8_t>(b));
    case S::Smallint: return order(loadScalar<std::int16_t>(a), loadScalar<std::int16_t>(b));
    case S::Integer:
    case S::Date:
    case S::Time: return order(loadScalar<std::int32_t>(a), loadScalar<std::int32_t>(b));
    case S::Largeint: return order(loadScalar<std::int64_t>(a), loadScalar<std::int64_t>(b));
    case S::Byte: return order(loadScalar<std::uint8_t>(a), loadScalar<std::uint8_t>(b));
    case S::Word: return order(loadScalar<std::uint16_t>(a), loadScalar<std::uint16_t>(b));
    case S::Cardinal: return order(loadScalar<std::uint32_t>(a), loadScalar<std::uint32_t>(b));
    case S::Single: return order(loadScalar<float>(a), loadScalar<float>(b));
    case S::Double:
    case S::Currency: return order(loadScalar<double>(a), loadScalar<double>(b));
    case S::Extended: {
        Extended80 x, y;
        std::memcpy(x.data(), a, x.size());
        std::memcpy(y.data(), b, y.size());
        return order(extendedToLongDouble(x), extendedToLongDouble(y));
    }
    case S::DateTime: {
        const int byDay = order(loadScalar<std::int32_t>(a), loadScalar<std::int32_t>(b));
        if (byDay != cmpEqual) return byDay;
        const auto* pa = static_cast<const std::uint8_t*>(a);
        const auto* pb = static_cast<const std::uint8_t*>(b);
        return order(loadScalar<std::int32_t>(pa + 4), loadScalar<std::int32_t>(pb + 4));
    }
    case S::Logical:
        return order(loadScalar<std::uint16_t>(a) != 0, loadScalar<std::uint16_t>(b) != 0);
    default:
        throw EABSException(value_errors::kCompareUnknownType, "Unknown DataType: '%s'",
                            {storageTypeName(type)});
    }
}

int CompareBuffers(const ValueRef& left, const ValueRef& right, bool caseInsensitive,
                   std::int32_t partialLength) {
    // A buffer too short for its fixed-size type holds no value.
    const bool leftNull = left.isNull || !left.data || left.size < fixedValueSize(left.type);
    const bool rightNull = right.isNull || !right.data || right.size < fixedValueSize(right.type);
    if (leftNull || rightNull) return leftNull && rightNull ? cmpBothNull : leftNull ? cmpLeftNull : cmpRightNull;

    const bool memo = left.type == S::Memo || left.type == S::WideMemo;
    if (left.type == right.type && !memo)
        return CompareValuesOfType(left, right, left.type, caseInsensitive, partialLength);

    // Two integers compare by their values: meeting in the promoted type could
    // wrap one of them (shortint -1 as a word would equal 65535).
    if (isStorageInteger(left.type) && isStorageInteger(right.type))
        return order(loadStorageInteger(left.type, left.data),
                     loadStorageInteger(right.type, right.data));

    const StorageType common = PromoteTypes(left.type, right.type, true);
    if (common == S::None)
        throw EABSException(value_errors::kCompareIncompatible,
                            "Cannot compare Incompatible DataTypes: '%s' and '%s'",
                            {storageTypeName(left.type), storageTypeName(right.type)});
    std::optional<ValueBytes> leftBytes, rightBytes;
    ValueRef l = left, r = right;
    if (left.type != common) {
        leftBytes = ConvertBuffer(left.data, left.size, left.type, common);
        if (!leftBytes) throw EABSException(value_errors::kCompareValueIsNull, "Value is Null");
        l = {leftBytes->data(), static_cast<std::int32_t>(leftBytes->size()), common, false};
    }
    if (right.type != common) {
        rightBytes = ConvertBuffer(right.data, right.size, right.type, common);
        if (!rightBytes) throw EABSException(value_errors::kCompareValueIsNull, "Value is Null");
        r = {rightBytes->data(), static_cast<std::int32_t>(rightBytes->size()), common, false};
    }
    return CompareValuesOfType(l, r, common, caseInsensitive, partialLength);
}

}  // namespace kvarnis::engine
