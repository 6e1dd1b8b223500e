#include "dbengine/values/abs_variant.h"

#include "dbengine/core/abs_stream.h"

#include <array>
#include <cstring>

#include "dbengine/core/abs_exception.h"
#include "dbengine/values/platform_errors.h"
#include "dbengine/values/value_comparison.h"
#include "dbengine/values/value_errors.h"
#include "platform/os/code_page.h"

namespace kvarnis::engine {

namespace {

using S = StorageType;

ValueBytes wideBytes(std::u16string_view text) {
    ValueBytes out((text.size() + 1) * 2, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = static_cast<std::uint8_t>(text[i]);
        out[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    return out;
}

// The bytes a string value keeps: its text and one terminator, nothing more.
// Empty for an empty text.
ValueBytes normalisedString(const void* bytes, std::int32_t size, StorageType type) {
    if (isStorageWideString(type)) {
        const std::u16string text = wideTextOf(bytes, size);
        return text.empty() ? ValueBytes() : wideBytes(text);
    }
    const std::string text = ansiTextOf(bytes, size);
    if (text.empty()) return {};
    ValueBytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

}  // namespace

TABSVariant::TABSVariant(StorageType type) : type_(type) {}

TABSVariant::TABSVariant(const TABSVariant& other) { Assign(other, true); }

TABSVariant::TABSVariant(TABSVariant&& other) noexcept { *this = std::move(other); }

TABSVariant& TABSVariant::operator=(const TABSVariant& other) {
    if (this != &other) Assign(other, true);
    return *this;
}

TABSVariant& TABSVariant::operator=(TABSVariant&& other) noexcept {
    if (this == &other) return *this;
    type_ = other.type_;
    size_ = other.size_;
    borrowed_ = other.borrowed_;
    nullFlag_ = other.nullFlag_;
    owned_ = std::move(other.owned_);
    data_ = borrowed_ ? other.data_ : (owned_.empty() ? nullptr : owned_.data());
    other.Clear(other.type_);
    return *this;
}

void TABSVariant::releaseBuffer() {
    // A small buffer is kept for the next value: expressions set their result
    // values once per record, and reusing it saves an allocation each time.
    if (owned_.capacity() > kKeptCapacity)
        ValueBytes().swap(owned_);
    else
        owned_.clear();
    data_ = nullptr;
    size_ = 0;
    borrowed_ = false;
}

void TABSVariant::takeOwned(ValueBytes bytes) {
    releaseBuffer();
    if (bytes.empty()) {
        nullFlag_ = kNullFlag;
        return;
    }
    owned_ = std::move(bytes);
    data_ = owned_.data();
    size_ = static_cast<std::int32_t>(owned_.size());
    nullFlag_ = 0;
}

void TABSVariant::Clear(StorageType type) {
    releaseBuffer();
    type_ = type;
    nullFlag_ = kNullFlag;
}

void TABSVariant::SetNull() { nullFlag_ = kNullFlag; }

void TABSVariant::Assign(const TABSVariant& source, bool copy) {
    if (this == &source) return;
    releaseBuffer();
    type_ = source.type_;
    nullFlag_ = source.nullFlag_;
    if (!source.data_) return;
    if (copy) {
        owned_.assign(source.data_, source.data_ + source.size_);
        data_ = owned_.empty() ? nullptr : owned_.data();
    } else {
        data_ = source.data_;
        borrowed_ = true;
    }
    size_ = source.size_;
}

void TABSVariant::setValue(const void* bytes, std::int32_t size, StorageType incoming) {
    if (type_ == S::None) type_ = incoming;
    // The type is asked once: expressions set a logical or number result of
    // their own type for every record.
    const bool text = isStorageString(incoming);
    if (text || incoming != type_) Clear(type_);
    if (!bytes || size <= 0) {
        nullFlag_ = kNullFlag;
        return;
    }
    if (!text) {
        if (incoming != type_) {
            takeOwned(ConvertBuffer(bytes, size, incoming, type_).value_or(ValueBytes()));
            return;
        }
        releaseBuffer();
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        owned_.assign(p, p + size);
        data_ = owned_.data();
        size_ = size;
        nullFlag_ = 0;
        return;
    }
    if (incoming == type_ && !isStorageWideString(incoming)) {
        // An empty string is null; a string keeps only its text and terminator.
        const std::string_view text = ansiTextView(bytes, size);
        if (text.empty()) return;
        owned_.assign(text.begin(), text.end());
        owned_.push_back(0);
        data_ = owned_.data();
        size_ = static_cast<std::int32_t>(owned_.size());
        nullFlag_ = 0;
        return;
    }
    ValueBytes normalised = normalisedString(bytes, size, incoming);
    if (normalised.empty()) return;
    if (incoming == type_) {
        takeOwned(std::move(normalised));
        return;
    }
    takeOwned(ConvertBuffer(normalised.data(), static_cast<std::int32_t>(normalised.size()), incoming,
                            type_)
                  .value_or(ValueBytes()));
}

void TABSVariant::SetData(const void* buffer, std::int32_t size, bool copy, StorageType type) {
    if (size < fixedValueSize(type)) {  // too short to hold a value of that type
        Clear(type_ == S::None ? type : type_);
        return;
    }
    if (!copy && buffer && size > 0 && (type_ == type || type_ == S::None) && !isStorageString(type)) {
        releaseBuffer();
        type_ = type;
        data_ = static_cast<const std::uint8_t*>(buffer);
        size_ = size;
        borrowed_ = true;
        nullFlag_ = 0;
        return;
    }
    setValue(buffer, size, type);
}

bool TABSVariant::GetData(void* buffer, std::int32_t capacity) const {
    if (IsNull()) return false;
    if (isStorageString(type_) && size_ <= 1) return false;
    if (capacity != -1 && capacity < size_)
        throw EABSException(value_errors::kBufferSizeExceeded, "Buffer size exceeded");
    std::memcpy(buffer, data_, static_cast<std::size_t>(size_));
    return true;
}

void TABSVariant::SetShortint(std::int8_t v) { setValue(&v, sizeof v, S::Shortint); }
void TABSVariant::SetSmallint(std::int16_t v) { setValue(&v, sizeof v, S::Smallint); }
void TABSVariant::SetInteger(std::int32_t v) { setValue(&v, sizeof v, S::Integer); }
void TABSVariant::SetLargeint(std::int64_t v) { setValue(&v, sizeof v, S::Largeint); }
void TABSVariant::SetByte(std::uint8_t v) { setValue(&v, sizeof v, S::Byte); }
void TABSVariant::SetWord(std::uint16_t v) { setValue(&v, sizeof v, S::Word); }
void TABSVariant::SetCardinal(std::uint32_t v) { setValue(&v, sizeof v, S::Cardinal); }
void TABSVariant::SetSingle(float v) { setValue(&v, sizeof v, S::Single); }
void TABSVariant::SetDouble(double v) { setValue(&v, sizeof v, S::Double); }
void TABSVariant::SetExtended(long double v) { SetExtendedBytes(longDoubleToExtended(v)); }
void TABSVariant::SetExtendedBytes(const Extended80& v) { setValue(v.data(), 10, S::Extended); }
void TABSVariant::SetDate(std::int32_t dayNumber) { setValue(&dayNumber, 4, S::Date); }
void TABSVariant::SetDateFromPlatform(double dateTime) { SetDate(dayNumberFromPlatform(dateTime)); }
void TABSVariant::SetTime(std::int32_t milliseconds) { setValue(&milliseconds, 4, S::Time); }
void TABSVariant::SetTimeFromPlatform(double dateTime) { SetTime(millisecondsFromPlatform(dateTime)); }
void TABSVariant::SetDateTime(const EngineDateTime& v) {
    std::uint8_t bytes[8];
    storeScalar(bytes, v.date);
    storeScalar(bytes + 4, v.time);
    setValue(bytes, 8, S::DateTime);
}
void TABSVariant::SetDateTimeFromPlatform(double dateTime) { SetDateTime(engineDateTimeFromPlatform(dateTime)); }
void TABSVariant::SetLogical(bool v) {
    const std::uint16_t bits = v ? 0xFFFF : 0;
    setValue(&bits, 2, S::Logical);
}
void TABSVariant::SetCurrency(double v) { setValue(&v, sizeof v, S::Currency); }
void TABSVariant::SetString(std::string_view ansi) {
    setValue(ansi.data(), static_cast<std::int32_t>(ansi.size()), S::AnsiString);
}
void TABSVariant::SetWideString(std::u16string_view text) {
    const ValueBytes bytes = wideBytes(text);
    setValue(bytes.data(), static_cast<std::int32_t>(bytes.size()), S::WideString);
}

void TABSVariant::SetVariant(const PlatformVariant& v) {
    switch (v.type) {
    case varEmpty:
    case varNull: Clear(type_); return;
    case varSmallint: SetSmallint(static_cast<std::int16_t>(v.integer)); return;
    case varInteger: SetInteger(static_cast<std::int32_t>(v.integer)); return;
    case varSingle: SetSingle(static_cast<float>(v.real)); return;
    case varDouble: SetDouble(v.real); return;
    case varCurrency: SetCurrency(v.real); return;
    case varDate: SetDateTimeFromPlatform(v.real); return;
    case varOleStr: SetWideString(v.wide); return;
    case varBoolean: SetLogical(v.logical); return;
    case varShortInt: SetShortint(static_cast<std::int8_t>(v.integer)); return;
    case varByte: SetByte(static_cast<std::uint8_t>(v.integer)); return;
    case varWord: SetWord(static_cast<std::uint16_t>(v.integer)); return;
    case varLongWord: SetCardinal(static_cast<std::uint32_t>(v.integer)); return;
    case varInt64: SetLargeint(v.integer); return;
    case varString: SetString(v.ansi); return;
    default: break;
    }
    throw EABSException(value_errors::kUnsupportedVariantIn, "Unsupported Variant Type %s",
                        {std::to_string(static_cast<int>(v.type))});
}

void TABSVariant::requireNotNull() const {
    if (IsNull()) throw EABSException(value_errors::kValueIsNull, "Value is Null");
}

template <typename T>
T TABSVariant::scalarAs(StorageType target) const {
    requireNotNull();
    if (target == type_ && size_ >= static_cast<std::int32_t>(sizeof(T))) return loadScalar<T>(data_);
    const auto bytes = ConvertBuffer(data_, size_, type_, target);
    // A value with no conversion to the asked type reads as absent.
    if (!bytes || bytes->size() < sizeof(T)) throw EABSException(value_errors::kValueIsNull, "Value is Null");
    return loadScalar<T>(bytes->data());
}

std::int8_t TABSVariant::AsShortint() const { return scalarAs<std::int8_t>(S::Shortint); }
std::int16_t TABSVariant::AsSmallint() const { return scalarAs<std::int16_t>(S::Smallint); }
std::int32_t TABSVariant::AsInteger() const { return scalarAs<std::int32_t>(S::Integer); }
std::int64_t TABSVariant::AsLargeint() const { return scalarAs<std::int64_t>(S::Largeint); }
std::uint8_t TABSVariant::AsByte() const { return scalarAs<std::uint8_t>(S::Byte); }
std::uint16_t TABSVariant::AsWord() const { return scalarAs<std::uint16_t>(S::Word); }
std::uint32_t TABSVariant::AsCardinal() const { return scalarAs<std::uint32_t>(S::Cardinal); }
float TABSVariant::AsSingle() const { return scalarAs<float>(S::Single); }
double TABSVariant::AsDouble() const { return scalarAs<double>(S::Double); }
Extended80 TABSVariant::AsExtendedBytes() const { return scalarAs<Extended80>(S::Extended); }
long double TABSVariant::AsExtended() const { return extendedToLongDouble(AsExtendedBytes()); }
std::int32_t TABSVariant::AsDate() const { return scalarAs<std::int32_t>(S::Date); }
std::int32_t TABSVariant::AsTime() const { return scalarAs<std::int32_t>(S::Time); }
EngineDateTime TABSVariant::AsDateTime() const {
    const auto bytes = scalarAs<std::array<std::uint8_t, 8>>(S::DateTime);
    return {loadScalar<std::int32_t>(bytes.data()), loadScalar<std::int32_t>(bytes.data() + 4)};
}
double TABSVariant::AsPlatformDate() const { return platformFromEngineDateTime({AsDate(), 0}); }
double TABSVariant::AsPlatformTime() const { return platformFromMilliseconds(AsTime()); }
double TABSVariant::AsPlatformDateTime() const { return platformFromEngineDateTime(AsDateTime()); }
bool TABSVariant::AsLogical() const { return scalarAs<std::uint16_t>(S::Logical) != 0; }
double TABSVariant::AsCurrency() const { return scalarAs<double>(S::Currency); }

std::string TABSVariant::AsString() const {
    if (IsNull()) return {};
    if (type_ == S::FixedAnsiString || type_ == S::AnsiString || type_ == S::Memo) return ansiTextOf(data_, size_);
    const auto bytes = ConvertBuffer(data_, size_, type_, S::AnsiString);
    return bytes ? ansiTextOf(bytes->data(), static_cast<std::int32_t>(bytes->size())) : std::string();
}

std::u16string TABSVariant::AsWideString() const {
    if (IsNull()) return {};
    if (isStorageWideString(type_) || type_ == S::WideMemo) return wideTextOf(data_, size_);
    const auto bytes = ConvertBuffer(data_, size_, type_, S::WideString);
    return bytes ? wideTextOf(bytes->data(), static_cast<std::int32_t>(bytes->size())) : std::u16string();
}

PlatformVariant TABSVariant::AsVariant() const {
    if (IsNull()) return PlatformVariant::null();
    switch (type_) {
    case S::FixedAnsiString:
    case S::AnsiString:
    case S::Memo: return PlatformVariant::ofString(AsString());
    case S::FixedWideString:
    case S::WideString:
    case S::WideMemo: return PlatformVariant::ofOleStr(AsWideString());
    case S::Shortint: return PlatformVariant::ofInteger(varShortInt, AsShortint());
    case S::Smallint: return PlatformVariant::ofInteger(varSmallint, AsSmallint());
    case S::Integer: return PlatformVariant::ofInteger(varInteger, AsInteger());
    case S::Largeint: return PlatformVariant::ofInteger(varInt64, AsLargeint());
    case S::Byte: return PlatformVariant::ofInteger(varByte, AsByte());
    case S::Word: return PlatformVariant::ofInteger(varWord, AsWord());
    case S::Cardinal: return PlatformVariant::ofInteger(varLongWord, AsCardinal());
    case S::Single: return PlatformVariant::ofReal(varSingle, AsSingle());
    case S::Double:
    case S::Extended: return PlatformVariant::ofReal(varDouble, AsDouble());
    case S::Date: return PlatformVariant::ofReal(varDate, AsPlatformDate());
    case S::Time: return PlatformVariant::ofReal(varDate, AsPlatformTime());
    case S::DateTime: return PlatformVariant::ofReal(varDate, AsPlatformDateTime());
    case S::Logical: return PlatformVariant::ofBoolean(AsLogical());
    case S::Currency: return PlatformVariant::ofReal(varCurrency, AsCurrency());
    default: break;
    }
    throw EABSException(value_errors::kUnsupportedVariantOut, "Unsupported Variant Type %s",
                        {storageTypeName(type_)});
}

void TABSVariant::ConvertTo(StorageType type) {
    if (type == type_) return;
    if (IsNull()) {
        Clear(type);
        return;
    }
    if (type_ == S::Memo && type == S::AnsiString) {
        const std::string text = ansiTextOf(data_, size_);
        ValueBytes bytes(text.begin(), text.end());
        bytes.push_back(0);
        type_ = type;
        takeOwned(text.empty() ? ValueBytes() : std::move(bytes));
        return;
    }
    auto converted = ConvertBuffer(data_, size_, type_, type);
    type_ = type;
    takeOwned(converted ? std::move(*converted) : ValueBytes());
}

int TABSVariant::Compare(const TABSVariant& other, bool rawNullCodes, bool partial, bool caseInsensitive) const {
    const ValueRef left{data_, size_, type_, IsNull()};
    const ValueRef right{other.data_, other.size_, other.type_, other.IsNull()};
    const int code = CompareBuffers(left, right, caseInsensitive, partial ? other.StringLength() : -1);
    if (rawNullCodes) return code;
    switch (code) {
    case cmpLeftNull: return cmpLess;
    case cmpRightNull: return cmpGreater;
    case cmpBothNull: return cmpEqual;
    default: return code;
    }
}

void TABSVariant::SaveToStream(std::vector<std::uint8_t>& out) const {
    out.push_back(static_cast<std::uint8_t>(type_));
    const bool null = IsNull();
    out.push_back(null ? kNullFlag : 0);
    if (null) return;
    std::uint8_t sizeBytes[4];
    storeScalar(sizeBytes, size_);
    out.insert(out.end(), sizeBytes, sizeBytes + 4);
    out.insert(out.end(), data_, data_ + size_);
}

std::size_t TABSVariant::LoadFromStream(std::span<const std::uint8_t> in) {
    if (in.size() < 2) throw EReadError();
    const auto type = static_cast<StorageType>(in[0]);
    const std::uint8_t flag = in[1];
    if (flag != 0) {
        Clear(type);
        nullFlag_ = flag;
        return 2;
    }
    if (in.size() < 6) throw EReadError();
    const auto size = loadScalar<std::int32_t>(in.data() + 2);
    if (size < 0 || static_cast<std::size_t>(size) > in.size() - 6) throw EReadError();
    if (size < fixedValueSize(type)) throw EReadError();  // a damaged value: too short for its type
    Clear(type);
    takeOwned(ValueBytes(in.data() + 6, in.data() + 6 + size));
    return 6 + static_cast<std::size_t>(size);
}

void TABSVariant::SaveToStream(TABSStream& stream) const {
    std::vector<std::uint8_t> bytes;
    SaveToStream(bytes);
    const auto count = static_cast<std::int64_t>(bytes.size());
    if (stream.Write(bytes.data(), count) != count) throw EWriteError();
}

void TABSVariant::LoadFromStream(TABSStream& stream) {
    // Header first, then exactly the data bytes it announces, never more than the
    // stream still holds (a damaged size must not drive the allocation).
    std::vector<std::uint8_t> bytes(6);
    if (stream.Read(bytes.data(), 2) != 2) throw EReadError();
    if (bytes[1] == 0) {
        if (stream.Read(bytes.data() + 2, 4) != 4) throw EReadError();
        const auto size = loadScalar<std::int32_t>(bytes.data() + 2);
        if (size < 0 || size > stream.GetSize() - stream.Position()) throw EReadError();
        bytes.resize(6 + static_cast<std::size_t>(size));
        if (stream.Read(bytes.data() + 6, size) != size) throw EReadError();
    } else {
        bytes.resize(2);
    }
    LoadFromStream(std::span<const std::uint8_t>(bytes));
}

std::int32_t TABSVariant::StringLength() const {
    if (IsNull()) return -1;
    if (type_ == S::FixedAnsiString || type_ == S::AnsiString)
        return static_cast<std::int32_t>(ansiTextOf(data_, size_).size());
    if (isStorageWideString(type_)) return static_cast<std::int32_t>(wideTextOf(data_, size_).size());
    return -1;
}

}  // namespace kvarnis::engine
