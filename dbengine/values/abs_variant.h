#pragma once
// TABSVariant: one typed value of the engine.
//
// A value has a storage type (0 while untyped), a data buffer holding the
// value in that type's storage representation, and a null flag. Strings hold
// their actual text plus terminator, not the field's Size. The buffer may be
// borrowed from a record buffer; a borrowed buffer is never written or freed
// by the value, and every setter replaces it with an owned one.
//
// A value keeps its storage type: a setter of another type converts the
// incoming value to it (value_conversion.h), so assigning an integer to a
// string-typed value stores the integer's text. An empty string, ANSI or
// wide, is null: the engine does not tell the two apart.
//
// Stream form (inside stored metadata): storage type (1 byte), null flag
// (1 byte: 255 null, 0 value); when the flag is 0, the data size (int32 LE)
// and the data bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/values/day_time.h"
#include "dbengine/values/field_types.h"
#include "dbengine/values/platform_variant.h"
#include "dbengine/values/value_conversion.h"
#include "dbengine/values/x87_extended.h"

namespace kvarnis::engine {

class TABSStream;

class TABSVariant {
public:
    static constexpr std::uint8_t kNullFlag = 255;

    explicit TABSVariant(StorageType type = StorageType::None);
    TABSVariant(const TABSVariant& other);  // copies the bytes, even when borrowed
    TABSVariant(TABSVariant&& other) noexcept;
    TABSVariant& operator=(const TABSVariant& other);
    TABSVariant& operator=(TABSVariant&& other) noexcept;
    virtual ~TABSVariant() = default;

    StorageType type() const { return type_; }
    std::int32_t dataSize() const { return size_; }
    const std::uint8_t* data() const { return data_; }
    bool isBorrowed() const { return borrowed_; }
    std::uint8_t nullFlag() const { return nullFlag_; }

    // Frees an owned buffer, sets the type, makes the value null.
    void Clear(StorageType type);
    // Sets the null flag only; type and buffer stay.
    void SetNull();
    bool IsNull() const { return nullFlag_ != 0 || !data_; }

    // Takes type, size and null state of `source`; with `copy` the bytes are
    // copied, without it the source's buffer is borrowed (and must outlive this value).
    void Assign(const TABSVariant& source, bool copy = true);

    // Stores `size` raw bytes of `type` through the setting rules; without
    // `copy` and with a matching type the buffer is borrowed instead.
    void SetData(const void* buffer, std::int32_t size, bool copy, StorageType type);
    // Copies the bytes into `buffer`; false for a null value or an empty
    // string. `capacity` -1 means "large enough"; a smaller capacity than the
    // data raises "Buffer size exceeded" (20056).
    bool GetData(void* buffer, std::int32_t capacity) const;

    // Typed setters.
    void SetShortint(std::int8_t v);
    void SetSmallint(std::int16_t v);
    void SetInteger(std::int32_t v);
    void SetLargeint(std::int64_t v);
    void SetByte(std::uint8_t v);
    void SetWord(std::uint16_t v);
    void SetCardinal(std::uint32_t v);
    void SetSingle(float v);
    void SetDouble(double v);
    void SetExtended(long double v);
    void SetExtendedBytes(const Extended80& v);
    void SetDate(std::int32_t dayNumber);
    void SetDateFromPlatform(double dateTime);
    void SetTime(std::int32_t milliseconds);
    void SetTimeFromPlatform(double dateTime);
    void SetDateTime(const EngineDateTime& v);
    void SetDateTimeFromPlatform(double dateTime);
    void SetLogical(bool v);
    void SetCurrency(double v);
    void SetString(std::string_view ansi);
    void SetWideString(std::u16string_view text);
    // Empty or null variants make the value null (keeping its type); other
    // unsupported kinds raise "Unsupported Variant Type %s" (30113).
    void SetVariant(const PlatformVariant& v);

    // Typed getters. A null value reads as "" for strings and raises
    // "Value is Null" (30016) for every other type.
    std::int8_t AsShortint() const;
    std::int16_t AsSmallint() const;
    std::int32_t AsInteger() const;
    std::int64_t AsLargeint() const;
    std::uint8_t AsByte() const;
    std::uint16_t AsWord() const;
    std::uint32_t AsCardinal() const;
    float AsSingle() const;
    double AsDouble() const;
    long double AsExtended() const;
    Extended80 AsExtendedBytes() const;
    std::int32_t AsDate() const;
    double AsPlatformDate() const;
    std::int32_t AsTime() const;
    double AsPlatformTime() const;
    EngineDateTime AsDateTime() const;
    double AsPlatformDateTime() const;
    bool AsLogical() const;
    double AsCurrency() const;
    std::string AsString() const;
    std::u16string AsWideString() const;
    // Null gives the null variant; memo gives its text; BLOB, bytes and
    // varbytes raise "Unsupported Variant Type %s" (30114).
    PlatformVariant AsVariant() const;

    // Changes the storage type in place (a null value changes its type only).
    void ConvertTo(StorageType type);

    // Arithmetic in place, this value the left operand (variant_arithmetic.cpp).
    void Negate();
    void Add(const TABSVariant& right);
    void Multiply(const TABSVariant& right);
    void Divide(const TABSVariant& right);

    // Comparison code of value_comparison.h. Without raw null codes, null
    // sorts first and two nulls are equal (3 -> 1, 4 -> 2, 5 -> 0). With
    // `partial`, strings compare over the other value's length.
    int Compare(const TABSVariant& other, bool rawNullCodes = false, bool partial = false,
                bool caseInsensitive = false) const;

    // Appends the stream form to `out`.
    void SaveToStream(std::vector<std::uint8_t>& out) const;
    // Reads the stream form from the start of `in`; answers the bytes used.
    // Truncated input raises EReadError.
    std::size_t LoadFromStream(std::span<const std::uint8_t> in);
    // The same forms written to, and read from, an engine stream at its position.
    void SaveToStream(TABSStream& stream) const;
    void LoadFromStream(TABSStream& stream);

    // Characters of a string value; -1 for null or a non-string type.
    std::int32_t StringLength() const;

private:
    // Stores a value given in `incoming` representation (the setting rules).
    void setValue(const void* bytes, std::int32_t size, StorageType incoming);
    void takeOwned(ValueBytes bytes);
    void releaseBuffer();
    void requireNotNull() const;
    template <typename T>
    T scalarAs(StorageType target) const;

    StorageType type_ = StorageType::None;
    std::int32_t size_ = 0;
    const std::uint8_t* data_ = nullptr;
    static constexpr std::size_t kKeptCapacity = 256;
    ValueBytes owned_;
    bool borrowed_ = false;
    std::uint8_t nullFlag_ = kNullFlag;
};

// A value with a parameter name (SQL statements).
class TABSSQLParam : public TABSVariant {
public:
    using TABSVariant::TABSVariant;
    std::string name;
};

}  // namespace kvarnis::engine
