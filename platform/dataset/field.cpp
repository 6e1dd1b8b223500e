#include "platform/dataset/field.h"

#include <algorithm>

#include "platform/dataset/database_error.h"
#include "platform/dataset/dataset.h"
#include "platform/os/code_page.h"

namespace kvarnis::dataset {

namespace {
const char* const kTypeNames[] = {
    "Unknown",     "String",    "Smallint",  "Integer",    "Word",     "Boolean",    "Float",
    "Currency",    "BCD",       "Date",      "Time",       "DateTime", "Bytes",      "VarBytes",
    "AutoInc",     "Blob",      "Memo",      "Graphic",    "FmtMemo",  "ParadoxOle", "DBaseOle",
    "TypedBinary", "Cursor",    "FixedChar", "WideString", "Largeint", "ADT",        "Array",
    "Reference",   "DataSet",   "OraBlob",   "OraClob",    "Variant",  "Interface",  "IDispatch",
    "Guid",        "TimeStamp", "FMTBcd",
};
}  // namespace

const char* FieldTypeName(TFieldType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(kTypeNames) ? kTypeNames[i] : "Unknown";
}

std::vector<std::string> SplitFieldNames(std::string_view names) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string_view::npos) end = names.size();
        std::string_view part = names.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty()) out.emplace_back(part);
        start = end + 1;
    }
    return out;
}

// --- TField ------------------------------------------------------------------

TField::TField(TFieldType type, std::string fieldName, int size)
    : fieldName_(std::move(fieldName)), dataType_(type), size_(size) {}

TField::~TField() = default;

void TField::SetFieldName(std::string name) {
    if (dataSet_ && dataSet_->Active()) dataSet_->Error(messages::kDataSetOpen);
    fieldName_ = std::move(name);
}

void TField::SetSize(int size) {
    if (dataSet_ && dataSet_->Active()) dataSet_->Error(messages::kDataSetOpen);
    size_ = size;
}

int TField::Index() const { return dataSet_ ? dataSet_->Fields().IndexOf(this) : -1; }

void TField::SetIndex(int index) {
    if (!dataSet_) return;
    dataSet_->Fields().Move(Index(), index);
    PropertyChanged(true);
}

void TField::PropertyChanged(bool layout) {
    if (dataSet_ && dataSet_->Active())
        dataSet_->DataEvent(layout ? deLayoutChange : deDataSetChange);
}

bool TField::GetData(TFieldValue& value) const {
    value = TFieldValue();
    if (!dataSet_ || !dataSet_->Active() || !dataSet_->ActiveRecordBuffer()) return false;
    return dataSet_->GetFieldData(*this, value) && !value.IsNull();
}

void TField::SetData(const TFieldValue& value) {
    if (!dataSet_) DatabaseError(FormatMessage(messages::kDataSetMissing, {DisplayName()}));
    dataSet_->WriteFieldValue(*this, value);
}

void TField::FocusControl() {
    if (dataSet_) dataSet_->DataEvent(deFocusControl, reinterpret_cast<std::intptr_t>(this));
}

TFieldValue TField::ReadValue() const {
    TFieldValue v;
    GetData(v);
    return v;
}

bool TField::IsNull() const {
    TFieldValue v;
    return !GetData(v);
}

void TField::Clear() { SetData(TFieldValue()); }

void TField::AccessError(std::string_view typeName) const {
    DatabaseError(FormatMessage(messages::kFieldAccessError, {DisplayName(), typeName}));
}

void TField::ConvertError(std::string_view message, std::string_view text) const {
    throw EFieldValueError(FormatMessage(message, {text, DisplayName()}),
                           EFieldValueError::NotConvertible);
}

void TField::RangeError(std::string_view value, std::string_view min, std::string_view max) const {
    throw EFieldValueError(
        FormatMessage(messages::kFieldRangeError, {value, DisplayName(), min, max}),
        EFieldValueError::OutOfRange);
}

std::string TField::AsString() const { AccessError("String"); }
void TField::SetAsString(std::string_view) { AccessError("String"); }
std::int64_t TField::AsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(std::int64_t) { AccessError("Integer"); }
double TField::AsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
TDateTime TField::AsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
bool TField::AsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
TFieldValue TField::AsVariant() const { return ReadValue(); }

void TField::SetAsVariant(const TFieldValue& value) {
    using K = TFieldValue::Kind;
    switch (value.kind()) {
        case K::Null:
            Clear();
            break;
        case K::Boolean:
            SetAsBoolean(value.Boolean());
            break;
        case K::Integer:
            SetAsInteger(value.Integer());
            break;
        case K::Float:
            SetAsFloat(value.Float());
            break;
        case K::String:
            SetAsString(value.String());
            break;
        case K::WideString:
            SetAsString(os::utf16ToAnsi(value.WideString()));
            break;
        case K::DateTime:
            SetAsDateTime(value.DateTime());
            break;
        case K::Bytes:
            AccessError("Bytes");
    }
}

std::string TField::GetText(bool) const { return IsNull() ? std::string() : AsString(); }

std::string TField::DisplayText() const {
    std::string text = GetText(true);
    if (OnGetText) OnGetText(const_cast<TField&>(*this), text, true);
    return text;
}

std::string TField::Text() const {
    std::string text = GetText(false);
    if (OnGetText) OnGetText(const_cast<TField&>(*this), text, false);
    return text;
}

void TField::SetText(std::string_view text) {
    if (OnSetText)
        OnSetText(*this, text);
    else if (text.empty() && DataType() != ftString && DataType() != ftWideString &&
             DataType() != ftFixedChar && DataType() != ftMemo)
        Clear();
    else
        SetAsString(text);
}

// --- TFields -----------------------------------------------------------------

TField& TFields::operator[](int index) const {
    if (index < 0 || index >= Count()) DatabaseError(messages::kFieldIndexError);
    return *items_[static_cast<std::size_t>(index)];
}

TField* TFields::FindField(std::string_view name) const {
    for (const auto& f : items_)
        if (SameName(f->FieldName(), name)) return f.get();
    return nullptr;
}

TField& TFields::FieldByName(std::string_view name) const {
    if (TField* f = FindField(name)) return *f;
    DatabaseError(FormatMessage(messages::kFieldNotFound, {name}),
                  dataSet_ ? dataSet_->Name() : "");
}

TField* TFields::FieldByNumber(int fieldNo) const {
    for (const auto& f : items_)
        if (f->FieldNo() == fieldNo) return f.get();
    return nullptr;
}

int TFields::IndexOf(const TField* field) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == field) return static_cast<int>(i);
    return -1;
}

TField& TFields::Add(std::unique_ptr<TField> field) {
    if (dataSet_ && dataSet_->Active()) dataSet_->Error(messages::kDataSetOpen);
    if (field->FieldName().empty()) DatabaseError(messages::kFieldNameMissing);
    if (FindField(field->FieldName()))
        DatabaseError(FormatMessage(messages::kDuplicateFieldName, {field->FieldName()}),
                      dataSet_ ? dataSet_->Name() : "");
    field->dataSet_ = dataSet_;
    items_.push_back(std::move(field));
    return *items_.back();
}

void TFields::Remove(TField& field) {
    if (dataSet_ && dataSet_->Active()) dataSet_->Error(messages::kDataSetOpen);
    const int i = IndexOf(&field);
    if (i >= 0) items_.erase(items_.begin() + i);
}

void TFields::RemoveDefaultFields() {
    if (dataSet_ && dataSet_->Active()) dataSet_->Error(messages::kDataSetOpen);
    std::erase_if(items_, [](const std::unique_ptr<TField>& f) { return f->IsDefaultField(); });
}

void TFields::Clear() { items_.clear(); }

void TFields::Move(int from, int to) {
    if (from < 0 || from >= Count()) return;
    to = std::clamp(to, 0, Count() - 1);
    auto item = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
}

}  // namespace kvarnis::dataset
