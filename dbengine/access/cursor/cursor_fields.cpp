// Field values of a cursor's record buffers, as typed values and in the
// representation of the dataset framework's field buffers:
//   shortint, smallint          int16
//   integer                     int32
//   largeint, cardinal          int64
//   byte, word                  uint16
//   single, double, extended,
//   currency                    double
//   logical                     uint16 (0 false, 1 true)
//   date                        int32 day number
//   time                        int32 milliseconds of the day
//   date-time, timestamp        double: day number x 86400000 + milliseconds
//   strings                     the characters with their terminator (ANSI
//                               bytes, or UTF-16 code units for wide strings)
//   bytes, varbytes             the field's bytes as stored
// BLOB fields are not read this way: the answer says only whether they are null.

#include <cmath>
#include <cstring>

#include "dbengine/access/cursor/local_cursor.h"
#include "dbengine/access/metadata/record_values.h"

namespace kvarnis::engine {
namespace {

constexpr double kMsPerDay = 86400000.0;

template <class T>
void put(void* out, T value) {
    std::memcpy(out, &value, sizeof value);
}

template <class T>
T get(const void* in) {
    T value;
    std::memcpy(&value, in, sizeof value);
    return value;
}

}  // namespace

bool TABSLocalCursor::IsFieldNull(const std::uint8_t* buffer, int fieldNo) const {
    checkFieldNo(fieldNo);
    return TABSRecordLayout::IsNull(buffer, fieldNo);
}

TABSVariant TABSLocalCursor::GetFieldValue(const std::uint8_t* buffer, int fieldNo) const {
    checkFieldNo(fieldNo);
    return ReadFieldValue(layout_, fieldNo, buffer);
}

void TABSLocalCursor::SetFieldValue(std::uint8_t* buffer, int fieldNo,
                                    const TABSVariant& value) const {
    checkFieldNo(fieldNo);
    WriteFieldValue(layout_, fieldNo, value, buffer);
}

bool TABSLocalCursor::GetFieldData(const std::uint8_t* buffer, int fieldNo, void* out) const {
    checkFieldNo(fieldNo);
    if (TABSRecordLayout::IsNull(buffer, fieldNo)) return false;
    const auto& slot = layout_.Field(fieldNo);
    if (IsBlobStorageType(slot.type) || !out) return true;
    const TABSVariant v = ReadFieldValue(layout_, fieldNo, buffer);
    using S = StorageType;
    switch (slot.type) {
        case S::Shortint:
        case S::Smallint:
            put<std::int16_t>(out, v.AsSmallint());
            break;
        case S::Integer:
            put<std::int32_t>(out, v.AsInteger());
            break;
        case S::Largeint:
        case S::Cardinal:
            put<std::int64_t>(out, v.AsLargeint());
            break;
        case S::Byte:
        case S::Word:
            put<std::uint16_t>(out, v.AsWord());
            break;
        case S::Single:
        case S::Double:
        case S::Extended:
        case S::Currency:
            put<double>(out, v.AsDouble());
            break;
        case S::Logical:
            put<std::uint16_t>(out, v.AsLogical() ? 1 : 0);
            break;
        case S::Date:
            put<std::int32_t>(out, v.AsDate());
            break;
        case S::Time:
            put<std::int32_t>(out, v.AsTime());
            break;
        case S::DateTime: {
            const EngineDateTime dt = v.AsDateTime();
            put<double>(out, static_cast<double>(dt.date) * kMsPerDay + dt.time);
            break;
        }
        case S::FixedAnsiString:
        case S::AnsiString:
        case S::FixedWideString:
        case S::WideString:
            std::memcpy(out, v.data(), static_cast<std::size_t>(v.dataSize()));
            break;
        default:
            std::memcpy(out, buffer + slot.memoryOffset, static_cast<std::size_t>(slot.memorySize));
            break;
    }
    return true;
}

void TABSLocalCursor::SetFieldData(std::uint8_t* buffer, int fieldNo, const void* data) const {
    checkFieldNo(fieldNo);
    const auto& slot = layout_.Field(fieldNo);
    using S = StorageType;
    TABSVariant v(slot.type);
    if (data) {
        switch (slot.type) {
            case S::Shortint:
            case S::Smallint:
                v.SetSmallint(get<std::int16_t>(data));
                break;
            case S::Integer:
                v.SetInteger(get<std::int32_t>(data));
                break;
            case S::Largeint:
            case S::Cardinal:
                v.SetLargeint(get<std::int64_t>(data));
                break;
            case S::Byte:
            case S::Word:
                v.SetWord(get<std::uint16_t>(data));
                break;
            case S::Single:
            case S::Double:
            case S::Extended:
            case S::Currency:
                v.SetDouble(get<double>(data));
                break;
            case S::Logical:
                v.SetLogical(get<std::uint16_t>(data) != 0);
                break;
            case S::Date:
                v.SetDate(get<std::int32_t>(data));
                break;
            case S::Time:
                v.SetTime(get<std::int32_t>(data));
                break;
            case S::DateTime: {
                const double ms = get<double>(data);
                const double day = std::floor(ms / kMsPerDay);
                v.SetDateTime({static_cast<std::int32_t>(day),
                               static_cast<std::int32_t>(std::llround(ms - day * kMsPerDay))});
                break;
            }
            case S::FixedAnsiString:
            case S::AnsiString:
                v.SetString(static_cast<const char*>(data));
                break;
            case S::FixedWideString:
            case S::WideString:
                v.SetWideString(static_cast<const char16_t*>(data));
                break;
            default:
                if (IsBlobStorageType(slot.type)) break;  // BLOB data goes through streams
                v.SetData(data, slot.memorySize, true, slot.type);
                break;
        }
    }
    if (IsBlobStorageType(slot.type)) {
        if (!data) TABSRecordLayout::SetNull(buffer, fieldNo, true);
        return;
    }
    // An absent value, or an empty string, makes the field null.
    WriteFieldValue(layout_, fieldNo, v, buffer);
}

}  // namespace kvarnis::engine
