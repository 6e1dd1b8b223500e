#pragma once
// The component-level definitions of a table (the editable form the dataset
// components keep for the application) and their conversions to the
// engine's definitions and to the dataset framework's TFieldDefs/TIndexDefs.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/access/metadata/metadata_defs.h"
#include "platform/dataset/dataset_types.h"
#include "platform/dataset/field_defs.h"

namespace kvarnis::engine {

struct TABSAdvFieldDef {
    std::string name;
    std::int32_t objectId = -1;  // -1 for a new field
    DeclaredType dataType = DeclaredType::None;
    bool required = false;
    std::int32_t size = 0;
    TABSVariant defaultValue;  // null when absent
    TABSVariant minValue;
    TABSVariant maxValue;
    std::int64_t autoincIncrement = 1;
    std::int64_t autoincInitial = 0;
    std::int64_t autoincMin = 0;
    std::int64_t autoincMax = std::numeric_limits<std::int64_t>::max();
    bool autoincCycled = false;
    std::uint8_t blobCompressionAlgorithm = 0;
    std::uint8_t blobCompressionMode = 0;
    std::int32_t blobBlockSize = 0;  // 0 or less: 102400
};

// Owning list; names compare ignoring case.
class TABSAdvFieldDefs {
  public:
    TABSAdvFieldDefs() = default;
    // Copies own copies of the items.
    TABSAdvFieldDefs(const TABSAdvFieldDefs& other) { *this = other; }
    TABSAdvFieldDefs& operator=(const TABSAdvFieldDefs& other) {
        if (this == &other) return *this;
        items_.clear();
        for (const auto& item : other.items_)
            items_.push_back(std::make_unique<TABSAdvFieldDef>(*item));
        return *this;
    }
    TABSAdvFieldDefs(TABSAdvFieldDefs&&) noexcept = default;
    TABSAdvFieldDefs& operator=(TABSAdvFieldDefs&&) noexcept = default;

    int Count() const { return static_cast<int>(items_.size()); }
    TABSAdvFieldDef& operator[](int i) { return *items_.at(static_cast<std::size_t>(i)); }
    const TABSAdvFieldDef& operator[](int i) const {
        return *items_.at(static_cast<std::size_t>(i));
    }
    TABSAdvFieldDef& Add(std::string name, DeclaredType type, std::int32_t size = 0,
                         bool required = false);
    TABSAdvFieldDef& AddNew();
    int IndexOf(std::string_view name) const;
    TABSAdvFieldDef* Find(std::string_view name) const;
    // "Field '%s' not found" (30349) when absent.
    void Remove(std::string_view name);
    void Delete(int i) { items_.erase(items_.begin() + i); }
    void Clear() { items_.clear(); }

  private:
    std::vector<std::unique_ptr<TABSAdvFieldDef>> items_;
};

struct TABSAdvIndexDef {
    std::string name;
    // Field names separated by ";" or ",".
    std::string fields;
    std::string descFields;
    std::string caseInsFields;
    // ixPrimary, ixUnique, ixDescending, ixCaseInsensitive.
    dataset::TIndexOptions options;
    // Maximum indexed sizes, decimal numbers separated by ";".
    std::string maxIndexedSizes;
    bool temporary = false;
};

class TABSAdvIndexDefs {
  public:
    TABSAdvIndexDefs() = default;
    // Copies own copies of the items.
    TABSAdvIndexDefs(const TABSAdvIndexDefs& other) { *this = other; }
    TABSAdvIndexDefs& operator=(const TABSAdvIndexDefs& other) {
        if (this == &other) return *this;
        items_.clear();
        for (const auto& item : other.items_)
            items_.push_back(std::make_unique<TABSAdvIndexDef>(*item));
        return *this;
    }
    TABSAdvIndexDefs(TABSAdvIndexDefs&&) noexcept = default;
    TABSAdvIndexDefs& operator=(TABSAdvIndexDefs&&) noexcept = default;

    int Count() const { return static_cast<int>(items_.size()); }
    TABSAdvIndexDef& operator[](int i) { return *items_.at(static_cast<std::size_t>(i)); }
    const TABSAdvIndexDef& operator[](int i) const {
        return *items_.at(static_cast<std::size_t>(i));
    }
    TABSAdvIndexDef& Add(std::string name, std::string fields, dataset::TIndexOptions options = {});
    TABSAdvIndexDef& AddNew();
    int IndexOf(std::string_view name) const;
    TABSAdvIndexDef* Find(std::string_view name) const;
    void Delete(int i) { items_.erase(items_.begin() + i); }
    void Clear() { items_.clear(); }

  private:
    std::vector<std::unique_ptr<TABSAdvIndexDef>> items_;
};

// The names of a ";"- or ","-separated list, trimmed, empty ones left out.
std::vector<std::string> SplitFieldList(std::string_view list);

// Component level -> engine. Each required field gets a not-null constraint,
// each field with a minimum or maximum a check constraint; then each primary
// or unique index its constraint. A temporary table gets no constraints.
// `nextObjectId` (may be empty: ids stay -1) gives the ObjectIDs of new
// fields, indexes and constraints; fields with an ObjectID keep it. Index errors: "Invalid index
// name '%s'" (20048), "Cannot find index field '%s'" (20049 empty list, 20050 unknown field).
void AdvToEngineDefs(const std::string& tableName, bool temporaryTable,
                     const TABSAdvFieldDefs& advFields, const TABSAdvIndexDefs& advIndexes,
                     TABSFieldDefs& fields, TABSIndexDefs& indexes, TABSConstraintDefs& constraints,
                     const std::function<std::int32_t()>& nextObjectId);
// One index at a time, with the error codes given (AddIndex uses its own).
TABSIndexDef AdvToEngineIndex(const TABSAdvIndexDef& advIndex, const TABSFieldDefs& fields,
                              std::int32_t invalidNameCode = 20048,
                              std::int32_t emptyFieldsCode = 20049,
                              std::int32_t unknownFieldCode = 20050);

// Engine -> component level: required from not-null constraints, minimum and
// maximum from check constraints; index lists ";"-separated, options unique
// and primary only.
void EngineToAdvDefs(const TABSFieldDefs& fields, const TABSIndexDefs& indexes,
                     const TABSConstraintDefs& constraints, TABSAdvFieldDefs& advFields,
                     TABSAdvIndexDefs& advIndexes);
TABSAdvIndexDef EngineToAdvIndex(const TABSIndexDef& index);

// Dataset framework <-> component level. A GUID field made from a dataset
// definition gets Size 38.
void FieldDefsToAdv(const dataset::TFieldDefs& fieldDefs, TABSAdvFieldDefs& advFields);
void AdvToFieldDefs(const TABSAdvFieldDefs& advFields, dataset::TFieldDefs& fieldDefs);
void IndexDefsToAdv(const dataset::TIndexDefs& indexDefs, TABSAdvIndexDefs& advIndexes);
void AdvToIndexDefs(const TABSAdvIndexDefs& advIndexes, dataset::TIndexDefs& indexDefs);

// Engine -> dataset framework (a table's structure read back): Size only for
// declared strings and byte strings (not GUID); required for fields with a
// not-null constraint, except auto-increment fields.
void EngineToFieldDefs(const TABSFieldDefs& fields, const TABSConstraintDefs& constraints,
                       dataset::TFieldDefs& fieldDefs);
void EngineToIndexDefs(const TABSIndexDefs& indexes, dataset::TIndexDefs& indexDefs);

// CreateTable's checks and normalisation of the component-level definitions:
//   empty name                      "Missing field name. FieldNo=%d, table '%s'" (30499)
//   string/bytes/GUID with Size<=0  "Cannot create table '%s' with field: %s %s(%d)" (30453)
//   compressed BLOB, mode not 1..9  "Invalid BlobCompressionMode (must be in 1..9 range) for
//                                    blob field '%s'. Cannot create table '%s'" (20257)
// then empty-string default/minimum/maximum become null, a default that is
// not an expression is converted to the field's storage type, Size is 0 for
// types that take none and 38 for a GUID, and index column sizes are kept
// only for string and byte-string columns with a positive size (else 20).
void NormalizeForCreate(const std::string& tableName, TABSAdvFieldDefs& advFields,
                        TABSAdvIndexDefs& advIndexes);

}  // namespace kvarnis::engine
