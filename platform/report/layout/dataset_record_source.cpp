// The dataset's fields as an expression's record source: types through the
// engine's table of declared types, values from the field objects converted
// into the engine's variants.

#include "platform/report/layout/dataset_record_source.h"

#include "dbengine/values/abs_variant.h"
#include "dbengine/values/field_types.h"
#include "platform/dataset/dataset.h"
#include "platform/os/code_page.h"

namespace kvarnis::report {

using engine::StorageType;

std::string DataSetRecordSource::TableName() const { return data_.Name(); }

int DataSetRecordSource::FieldIndex(std::string_view name) const {
    const auto& fields = data_.Fields();
    for (int i = 0; i < fields.Count(); ++i)
        if (os::ansiEqualIgnoringCase(fields[i].FieldName(), name)) return i;
    return -1;
}

std::string DataSetRecordSource::FieldName(int index) const { return data_.Fields()[index].FieldName(); }

StorageType DataSetRecordSource::FieldType(int index) const {
    const StorageType t = engine::storageTypeOf(engine::declaredTypeOf(data_.Fields()[index].DataType()));
    return t == StorageType::None ? StorageType::AnsiString : t;
}

std::int32_t DataSetRecordSource::FieldSize(int index) const {
    const StorageType t = FieldType(index);
    return engine::isStorageString(t) || t == StorageType::Bytes || t == StorageType::VarBytes
               ? data_.Fields()[index].Size()
               : 0;
}

void DataSetRecordSource::ReadField(int index, engine::TABSVariant& out) const {
    const dataset::TField& field = data_.Fields()[index];
    const StorageType type = FieldType(index);
    const dataset::TFieldValue v = field.AsVariant();
    using K = dataset::TFieldValue::Kind;
    if (v.IsNull()) {
        out.Clear(type);
        return;
    }
    switch (v.kind()) {
        case K::Boolean: out.SetLogical(v.Boolean()); return;
        case K::String: out.SetString(v.String()); return;
        case K::WideString: out.SetWideString(v.WideString()); return;
        case K::Bytes:
            out.SetData(v.Bytes().data(), static_cast<std::int32_t>(v.Bytes().size()), true, type);
            return;
        case K::DateTime:
            if (type == StorageType::Date) out.SetDateFromPlatform(v.DateTime().value);
            else if (type == StorageType::Time) out.SetTimeFromPlatform(v.DateTime().value);
            else out.SetDateTimeFromPlatform(v.DateTime().value);
            return;
        case K::Integer:
            if (type == StorageType::Integer) out.SetInteger(static_cast<std::int32_t>(v.Integer()));
            else if (type == StorageType::Smallint) out.SetSmallint(static_cast<std::int16_t>(v.Integer()));
            else if (engine::isStorageReal(type)) out.SetDouble(static_cast<double>(v.Integer()));
            else out.SetLargeint(v.Integer());
            return;
        case K::Float:
            if (type == StorageType::Currency) out.SetCurrency(v.Float());
            else out.SetDouble(v.Float());
            return;
        case K::Null: break;
    }
    out.Clear(type);
}

}  // namespace kvarnis::report
