#pragma once
// TField: one column of a dataset as the windows, reports, import and export
// see it. A field object reads and writes its value in the dataset's current
// record buffer through the dataset's field-data hooks; the typed subclasses
// (typed_fields.h) convert between the value and the As... accessors.
//
// TFields is a dataset's ordered list of field objects; it owns them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/dataset_types.h"
#include "platform/dataset/field_type.h"
#include "platform/dataset/field_value.h"
#include "platform/os/code_page.h"

namespace kvarnis::dataset {

class TDataSet;

class TField {
  public:
    explicit TField(TFieldType type, std::string fieldName = {}, int size = 0);
    virtual ~TField();
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    // --- Description -------------------------------------------------------
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(std::string name);
    // The label shown in grid titles and messages; the field name when none is set.
    const std::string& DisplayLabel() const {
        return displayLabel_.empty() ? fieldName_ : displayLabel_;
    }
    void SetDisplayLabel(std::string label) {
        displayLabel_ = std::move(label);
        PropertyChanged(true);
    }
    const std::string& DisplayName() const { return DisplayLabel(); }
    TFieldType DataType() const { return dataType_; }
    // Characters (strings) or bytes (binary fields) the field holds; 0 for fixed-size types.
    int Size() const { return size_; }
    // Only while the dataset is closed.
    void SetSize(int size);
    // Number of the field in the dataset's FieldDefs (from 1); 0 for calculated fields.
    int FieldNo() const { return fieldNo_; }
    // Position in the dataset's Fields; setting it moves the field.
    int Index() const;
    void SetIndex(int index);
    TFieldKind FieldKind() const { return fieldKind_; }
    void SetFieldKind(TFieldKind kind) { fieldKind_ = kind; }
    bool Calculated() const { return fieldKind_ == fkCalculated || fieldKind_ == fkLookup; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) {
        alignment_ = a;
        PropertyChanged(true);
    }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool Required() const { return required_; }
    void SetRequired(bool v) { required_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) {
        visible_ = v;
        PropertyChanged(true);
    }
    // Width in characters a grid gives the field by default.
    int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultWidth(); }
    void SetDisplayWidth(int w) {
        displayWidth_ = w;
        PropertyChanged(true);
    }
    TDataSet* DataSet() const { return dataSet_; }
    // True for the fields a dataset made from its FieldDefs at open (freed at close).
    bool IsDefaultField() const { return defaultField_; }

    // Lookup fields (FieldKind fkLookup): the value is LookupResultField of the
    // record of LookupDataSet whose LookupKeyFields equal this dataset's KeyFields.
    TDataSet* LookupDataSet = nullptr;
    std::string KeyFields, LookupKeyFields, LookupResultField;

    // --- Value -------------------------------------------------------------
    bool IsNull() const;
    void Clear();
    virtual std::string AsString() const;
    virtual void SetAsString(std::string_view value);
    virtual std::int64_t AsInteger() const;
    virtual void SetAsInteger(std::int64_t value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double value);
    virtual TDateTime AsDateTime() const;
    virtual void SetAsDateTime(TDateTime value);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool value);
    double AsCurrency() const { return AsFloat(); }
    void SetAsCurrency(double value) { SetAsFloat(value); }
    // The value in the field's own form (null when the field is null).
    virtual TFieldValue AsVariant() const;
    // Null clears the field; other kinds go through the matching setter.
    virtual void SetAsVariant(const TFieldValue& value);
    TFieldValue Value() const { return AsVariant(); }
    void SetValue(const TFieldValue& value) { SetAsVariant(value); }

    // The text a grid shows (DisplayFormat) and the text an editor starts with (EditFormat).
    std::string DisplayText() const;
    std::string Text() const;
    // Reads the text an editor hands back (OnSetText when assigned).
    void SetText(std::string_view text);

    // --- Events ------------------------------------------------------------
    // Runs before a new value is written; raising an exception refuses it.
    std::function<void(TField&)> OnValidate;
    // Runs after a new value is written to the record buffer.
    std::function<void(TField&)> OnChange;
    std::function<void(TField&, std::string& text, bool displayText)> OnGetText;
    std::function<void(TField&, std::string_view text)> OnSetText;

    // --- For datasets ------------------------------------------------------
    // The value in the dataset's current buffer; false when null or unavailable.
    bool GetData(TFieldValue& value) const;
    // Writes through the dataset (state check, validation, change notification).
    void SetData(const TFieldValue& value);
    void Validate() {
        if (OnValidate) OnValidate(*this);
    }
    void Change() {
        if (OnChange) OnChange(*this);
    }
    // Asks the controls showing this field to take the focus.
    void FocusControl();

  protected:
    // Tells the controls of an open dataset: a layout change (columns) or a
    // change of the shown texts only.
    void PropertyChanged(bool layout);
    // Text for DisplayText (displayText) or Text; the default is AsString.
    virtual std::string GetText(bool displayText) const;
    virtual int DefaultWidth() const { return 10; }
    // The current value, null when there is none.
    TFieldValue ReadValue() const;
    [[noreturn]] void AccessError(std::string_view typeName) const;
    [[noreturn]] void ConvertError(std::string_view message, std::string_view text) const;
    // "<value> is not a valid value for field ... The allowed range is <min> to <max>".
    [[noreturn]] void RangeError(std::string_view value, std::string_view min,
                                 std::string_view max) const;

  private:
    friend class TFields;
    friend class TDataSet;

    std::string fieldName_, displayLabel_;
    TFieldType dataType_;
    int size_ = 0;
    int fieldNo_ = 0;
    TFieldKind fieldKind_ = fkData;
    TAlignment alignment_ = taLeftJustify;
    bool readOnly_ = false, required_ = false, visible_ = true;
    int displayWidth_ = 0;
    TDataSet* dataSet_ = nullptr;
    bool defaultField_ = false;
};

class TFields {
  public:
    explicit TFields(TDataSet* dataSet) : dataSet_(dataSet) {}
    TFields(const TFields&) = delete;
    TFields& operator=(const TFields&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TField& operator[](int index) const;
    // Calculated and lookup fields; asked for every record fetched.
    int CalculatedCount() const {
        int n = 0;
        for (const auto& f : items_) n += f->Calculated();
        return n;
    }
    // Name compared ignoring case; nullptr when absent.
    TField* FindField(std::string_view name) const;
    // Raises "<dataset>: Field '<name>' not found" when absent.
    TField& FieldByName(std::string_view name) const;
    TField* FieldByNumber(int fieldNo) const;
    int IndexOf(const TField* field) const;

    // Takes the field over; raises "Duplicate field name '%s'" for a name already present.
    // Only while the dataset is closed.
    TField& Add(std::unique_ptr<TField> field);
    template <class F, class... Args>
    F& Add(Args&&... args) {
        auto field = std::make_unique<F>(std::forward<Args>(args)...);
        F& ref = *field;
        Add(std::move(field));
        return ref;
    }
    void Remove(TField& field);
    // Removes the fields the dataset made from its definitions at open, in one pass.
    void RemoveDefaultFields();
    void Clear();
    // Room for `count` fields, for a list made from definitions.
    void Reserve(int count) { items_.reserve(static_cast<std::size_t>(count)); }
    void Move(int from, int to);

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    TDataSet* dataSet_;
    std::vector<std::unique_ptr<TField>> items_;
};

// Names compare as the engine compares them: upper-cased ANSI. Inline, as
// lookups compare a name with every field's; names of other lengths differ
// without a call.
inline bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && os::ansiEqualIgnoringCase(a, b);
}

// Splits "A;B;C" into its names (blanks around names removed, empty names skipped).
std::vector<std::string> SplitFieldNames(std::string_view names);

}  // namespace kvarnis::dataset
