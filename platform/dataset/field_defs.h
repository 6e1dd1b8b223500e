#pragma once
// Definitions a dataset is described by: TFieldDefs (name, type, size,
// required of each stored field, from which default field objects are made)
// and TIndexDefs (the indexes the dataset can be ordered by).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/dataset_types.h"
#include "platform/dataset/field_type.h"

namespace kvarnis::dataset {

class TDataSet;
class TField;

class TFieldDef {
  public:
    TFieldDef(std::string name, TFieldType type, int size, bool required, int fieldNo)
        : name_(std::move(name)),
          dataType_(type),
          size_(size),
          required_(required),
          fieldNo_(fieldNo) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType type) { dataType_ = type; }
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }
    bool Required() const { return required_; }
    void SetRequired(bool v) { required_ = v; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    // Digits of BCD and float definitions (0: the type's default).
    int Precision() const { return precision_; }
    void SetPrecision(int p) { precision_ = p; }
    // Number within the definitions, from 1.
    int FieldNo() const { return fieldNo_; }

    // A field object of the class for DataType (typed_fields.h), named and sized
    // after the definition; ftUnknown and types without a field class raise.
    std::unique_ptr<TField> CreateField() const;

  private:
    friend class TFieldDefs;
    std::string name_;
    TFieldType dataType_;
    int size_;
    bool required_;
    bool readOnly_ = false;
    int precision_ = 0;
    int fieldNo_;
};

class TFieldDefs {
  public:
    int Count() const { return static_cast<int>(items_.size()); }
    TFieldDef& operator[](int index) { return *items_.at(static_cast<std::size_t>(index)); }
    const TFieldDef& operator[](int index) const {
        return *items_.at(static_cast<std::size_t>(index));
    }
    // Raises "Duplicate field name '%s'" for a name already defined.
    TFieldDef& Add(std::string name, TFieldType type, int size = 0, bool required = false);
    // Names compared ignoring case; -1 / nullptr when absent.
    int IndexOf(std::string_view name) const;
    TFieldDef* Find(std::string_view name) const;
    // Raises "Field '%s' not found".
    TFieldDef& FieldDefByName(std::string_view name) const;
    void Clear() { items_.clear(); }
    // Room for `count` definitions, for a list filled from a known one.
    void Reserve(int count) { items_.reserve(static_cast<std::size_t>(count)); }

  private:
    std::vector<std::unique_ptr<TFieldDef>> items_;
};

class TIndexDef {
  public:
    TIndexDef(std::string name, std::string fields, TIndexOptions options)
        : name_(std::move(name)), fields_(std::move(fields)), options_(options) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string v) { name_ = std::move(v); }
    // Key fields, names separated by ";".
    const std::string& Fields() const { return fields_; }
    void SetFields(std::string v) { fields_ = std::move(v); }
    TIndexOptions Options() const { return options_; }
    void SetOptions(TIndexOptions v) { options_ = v; }
    // Key fields ordered descending / compared ignoring case (names separated by ";").
    const std::string& DescFields() const { return descFields_; }
    void SetDescFields(std::string v) { descFields_ = std::move(v); }
    const std::string& CaseInsFields() const { return caseInsFields_; }
    void SetCaseInsFields(std::string v) { caseInsFields_ = std::move(v); }
    // The key expression of an ixExpression index.
    const std::string& Expression() const { return expression_; }
    void SetExpression(std::string v) { expression_ = std::move(v); }

  private:
    std::string name_, fields_, descFields_, caseInsFields_, expression_;
    TIndexOptions options_;
};

class TIndexDefs {
  public:
    // `owner` names the dataset in the messages of FindIndexForFields and Find.
    explicit TIndexDefs(const TDataSet* owner = nullptr) : owner_(owner) {}

    int Count() const { return static_cast<int>(items_.size()); }
    TIndexDef& operator[](int index) { return *items_.at(static_cast<std::size_t>(index)); }
    const TIndexDef& operator[](int index) const {
        return *items_.at(static_cast<std::size_t>(index));
    }
    TIndexDef& Add(std::string name, std::string fields, TIndexOptions options = {});
    int IndexOf(std::string_view name) const;
    // Raises "<owner>: Index '%s' not found".
    TIndexDef& Find(std::string_view name) const;
    // The index for ordering by `fields`: first one whose field list equals the
    // text ignoring case, then one whose list begins with the text and ";".
    // Descending and expression indexes are skipped, and with `caseInsensitive`
    // every index that is not ixCaseInsensitive. nullptr when none.
    TIndexDef* GetIndexForFields(std::string_view fields, bool caseInsensitive = false) const;
    // The same, raising "<owner>: Нет индекса для полей '<fields>'" when none qualifies.
    TIndexDef& FindIndexForFields(std::string_view fields) const;
    void Clear() { items_.clear(); }
    void Reserve(int count) { items_.reserve(static_cast<std::size_t>(count)); }

  private:
    std::string OwnerName() const;
    const TDataSet* owner_;
    std::vector<std::unique_ptr<TIndexDef>> items_;
};

}  // namespace kvarnis::dataset
