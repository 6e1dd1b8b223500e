#include "platform/dataset/field_defs.h"

#include "platform/dataset/database_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/typed_fields.h"

namespace kvarnis::dataset {

std::unique_ptr<TField> TFieldDef::CreateField() const {
    std::unique_ptr<TField> f;
    switch (dataType_) {
        case ftString:
        case ftFixedChar:
            f = std::make_unique<TStringField>(name_, size_, dataType_);
            break;
        case ftWideString:
            f = std::make_unique<TWideStringField>(name_, size_);
            break;
        case ftGuid:
            f = std::make_unique<TGuidField>(name_);
            break;
        case ftSmallint:
            f = std::make_unique<TSmallintField>(name_);
            break;
        case ftInteger:
            f = std::make_unique<TIntegerField>(name_);
            break;
        case ftWord:
            f = std::make_unique<TWordField>(name_);
            break;
        case ftAutoInc:
            f = std::make_unique<TAutoIncField>(name_);
            break;
        case ftLargeint:
            f = std::make_unique<TLargeintField>(name_);
            break;
        case ftBoolean:
            f = std::make_unique<TBooleanField>(name_);
            break;
        case ftFloat:
            f = std::make_unique<TFloatField>(name_);
            break;
        case ftCurrency:
            f = std::make_unique<TCurrencyField>(name_);
            break;
        case ftBCD:
        case ftFMTBcd:
            f = std::make_unique<TBCDField>(name_, dataType_);
            break;
        case ftDate:
            f = std::make_unique<TDateField>(name_);
            break;
        case ftTime:
            f = std::make_unique<TTimeField>(name_);
            break;
        case ftDateTime:
            f = std::make_unique<TDateTimeField>(name_);
            break;
        case ftBytes:
            f = std::make_unique<TBytesField>(name_, size_);
            break;
        case ftVarBytes:
            f = std::make_unique<TVarBytesField>(name_, size_);
            break;
        case ftMemo:
            f = std::make_unique<TMemoField>(name_);
            break;
        case ftGraphic:
            f = std::make_unique<TGraphicField>(name_);
            break;
        case ftBlob:
        case ftFmtMemo:
        case ftTypedBinary:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftOraBlob:
        case ftOraClob:
            f = std::make_unique<TBlobField>(name_, dataType_);
            break;
        default:
            DatabaseError(FormatMessage("Field '%s' is of an unknown type", {name_}));
    }
    f->SetRequired(required_);
    f->SetReadOnly(readOnly_);
    if (precision_ > 0)
        if (auto* real = dynamic_cast<TFloatField*>(f.get())) real->SetPrecision(precision_);
    return f;
}

TFieldDef& TFieldDefs::Add(std::string name, TFieldType type, int size, bool required) {
    if (IndexOf(name) >= 0) DatabaseError(FormatMessage(messages::kDuplicateFieldName, {name}));
    items_.push_back(
        std::make_unique<TFieldDef>(std::move(name), type, size, required, Count() + 1));
    return *items_.back();
}

int TFieldDefs::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (SameName(items_[i]->Name(), name)) return static_cast<int>(i);
    return -1;
}

TFieldDef* TFieldDefs::Find(std::string_view name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].get();
}

TFieldDef& TFieldDefs::FieldDefByName(std::string_view name) const {
    if (TFieldDef* d = Find(name)) return *d;
    DatabaseError(FormatMessage(messages::kFieldNotFound, {name}));
}

TIndexDef& TIndexDefs::Add(std::string name, std::string fields, TIndexOptions options) {
    items_.push_back(std::make_unique<TIndexDef>(std::move(name), std::move(fields), options));
    return *items_.back();
}

int TIndexDefs::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (SameName(items_[i]->Name(), name)) return static_cast<int>(i);
    return -1;
}

std::string TIndexDefs::OwnerName() const { return owner_ ? owner_->Name() : std::string(); }

TIndexDef& TIndexDefs::Find(std::string_view name) const {
    const int i = IndexOf(name);
    if (i < 0) DatabaseError(FormatMessage(messages::kIndexNotFound, {name}), OwnerName());
    return *items_[static_cast<std::size_t>(i)];
}

TIndexDef* TIndexDefs::GetIndexForFields(std::string_view fields, bool caseInsensitive) const {
    auto usable = [&](const TIndexDef& d) {
        if (d.Options().Contains(ixDescending) || d.Options().Contains(ixExpression)) return false;
        return !caseInsensitive || d.Options().Contains(ixCaseInsensitive);
    };
    for (const auto& d : items_)
        if (usable(*d) && SameName(d->Fields(), fields)) return d.get();
    const std::size_t n = fields.size();
    if (n == 0) return nullptr;
    for (const auto& d : items_)
        if (usable(*d) && d->Fields().size() > n && d->Fields()[n] == ';' &&
            SameName(std::string_view(d->Fields()).substr(0, n), fields))
            return d.get();
    return nullptr;
}

TIndexDef& TIndexDefs::FindIndexForFields(std::string_view fields) const {
    if (TIndexDef* d = GetIndexForFields(fields)) return *d;
    DatabaseError(FormatMessage(messages::kNoIndexForFields, {fields}), OwnerName());
}

}  // namespace kvarnis::dataset
