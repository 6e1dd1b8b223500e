#include "dbengine/access/metadata/stored_definitions.h"

#include "dbengine/access/metadata/constraint_names.h"

namespace kvarnis::engine {
namespace {

// Places of the related object ids and names of a stored constraint.
constexpr int kRelatedTable = 0;
constexpr int kRelatedField = 1;
constexpr int kRelatedIndex = 2;

TABSStoredField storedField(const TABSFieldDef& f) {
    TABSStoredField s;
    s.name = f.name;
    s.objectId = f.objectId;
    s.storageType = f.storageType;
    s.declaredType = f.declaredType;
    s.size = f.size;
    s.blobCompressionAlgorithm = f.blobCompressionAlgorithm;
    s.blobCompressionMode = f.blobCompressionMode;
    s.blobBlockSize = f.blobBlockSize;
    s.autoincStep = f.autoincIncrement;
    s.autoincInitial = f.autoincInitial;
    s.autoincMin = f.autoincMin;
    s.autoincMax = f.autoincMax;
    s.autoincCycle = f.autoincCycled;
    s.defaultValue = f.defaultValue;
    if (s.defaultValue.IsNull()) s.defaultValue = TABSVariant(f.storageType);
    return s;
}

TABSStoredIndex storedIndex(const TABSIndexDef& ix) {
    TABSStoredIndex s;
    s.name = ix.name;
    s.objectId = ix.objectId;
    s.kind = ix.kind;
    s.unique = ix.unique;
    s.primary = ix.primary;
    s.rootPage = ix.rootPage;
    for (const auto& c : ix.columns)
        s.columns.push_back({c.fieldName, c.descending, c.caseInsensitive, c.maxIndexedLength});
    return s;
}

TABSStoredConstraint storedConstraint(const TABSConstraintDef& c, const TABSFieldDefs& fields) {
    TABSStoredConstraint s;
    s.type = c.type;
    s.name = c.name;
    s.objectId = c.objectId;
    s.relatedNames[kRelatedTable] = c.tableName;
    if (const auto* keyed = dynamic_cast<const TABSConstraintDefUnique*>(&c)) {
        s.relatedIds[kRelatedIndex] = keyed->indexObjectId;
        s.relatedNames[kRelatedIndex] = keyed->indexName;
        for (const auto& column : keyed->columnNames) {
            const TABSFieldDef* field = fields.FindByName(column);
            s.columns.push_back({field ? field->objectId : -1, column});
        }
    } else if (const auto* notNull = dynamic_cast<const TABSConstraintDefNotNull*>(&c)) {
        s.relatedIds[kRelatedField] = notNull->fieldObjectId;
        s.relatedNames[kRelatedField] = notNull->fieldName;
    } else if (const auto* check = dynamic_cast<const TABSConstraintDefCheck*>(&c)) {
        s.relatedIds[kRelatedField] = check->fieldObjectId;
        s.relatedNames[kRelatedField] = check->fieldName;
        s.minimum = check->minimum;
        s.maximum = check->maximum;
    }
    return s;
}

// The index enforcing a keyed constraint stored without its index name:
// the one over the same columns (the primary index for a primary key).
const TABSIndexDef* indexWithColumns(const TABSIndexDefs& indexes, const TABSStoredConstraint& c) {
    for (const auto& ix : indexes.Items()) {
        if (ix->columns.size() != c.columns.size()) continue;
        if (c.type == ConstraintType::PrimaryKey && !ix->primary) continue;
        bool same = true;
        for (std::size_t i = 0; i < c.columns.size() && same; ++i)
            same = SameObjectName(ix->columns[i].fieldName, c.columns[i].fieldName);
        if (same) return ix.get();
    }
    return nullptr;
}

// The field a not-null or check constraint stored without its field name
// guards, read from the generated name "$C_NotNull$table$field" (a random
// suffix may follow the field name: the longest field name that fits wins).
const TABSFieldDef* fieldFromGeneratedName(const TABSFieldDefs& fields,
                                           const TABSStoredConstraint& c,
                                           const std::string& tableName) {
    const std::string prefix = FieldConstraintName(c.type, tableName, "", TABSConstraintDefs());
    if (c.name.size() <= prefix.size() || !SameObjectName(c.name.substr(0, prefix.size()), prefix))
        return nullptr;
    const std::string rest = c.name.substr(prefix.size());
    const TABSFieldDef* best = nullptr;
    for (const auto& f : fields.Items())
        if (f->name.size() <= rest.size() &&
            SameObjectName(rest.substr(0, f->name.size()), f->name) &&
            (!best || f->name.size() > best->name.size()))
            best = f.get();
    return best;
}

}  // namespace

TABSTableMetadata ToStoredMetadata(const TABSFieldDefs& fields, const TABSIndexDefs& indexes,
                                   const TABSConstraintDefs& constraints) {
    TABSTableMetadata m;
    for (const auto& f : fields.Items()) m.fields.push_back(storedField(*f));
    for (const auto& ix : indexes.Items())
        if (!ix->temporary) m.indexes.push_back(storedIndex(*ix));
    for (const auto& c : constraints.Items()) m.constraints.push_back(storedConstraint(*c, fields));
    return m;
}

void FromStoredMetadata(const TABSTableMetadata& metadata, const std::string& tableName,
                        TABSFieldDefs& fields, TABSIndexDefs& indexes,
                        TABSConstraintDefs& constraints) {
    TABSFieldDefs newFields;
    newFields.Reserve(metadata.fields.size());
    for (const auto& s : metadata.fields) {
        TABSFieldDef& f = newFields.AddNew();
        f.name = s.name;
        f.objectId = s.objectId;
        f.declaredType = s.declaredType;
        f.storageType = s.storageType;
        f.size = s.size;
        f.blobCompressionAlgorithm = s.blobCompressionAlgorithm;
        f.blobCompressionMode = s.blobCompressionMode;
        f.blobBlockSize = s.blobBlockSize;
        f.autoincIncrement = s.autoincStep;
        f.autoincInitial = s.autoincInitial;
        f.autoincMin = s.autoincMin;
        f.autoincMax = s.autoincMax;
        f.autoincCycled = s.autoincCycle;
        f.SetDefault(s.defaultValue);
    }
    TABSIndexDefs newIndexes;
    newIndexes.Reserve(metadata.indexes.size());
    for (const auto& s : metadata.indexes) {
        TABSIndexDef& ix = newIndexes.AddNew();
        ix.name = s.name;
        ix.objectId = s.objectId;
        ix.kind = s.kind;
        ix.unique = s.unique;
        ix.primary = s.primary;
        ix.rootPage = s.rootPage;
        for (const auto& c : s.columns)
            ix.AddColumn(c.fieldName, c.descending, c.caseInsensitive, c.maxIndexedLength);
    }
    TABSConstraintDefs newConstraints;
    for (const auto& s : metadata.constraints) {
        std::unique_ptr<TABSConstraintDef> c = MakeConstraintDef(s.type);
        c->name = s.name;
        c->objectId = s.objectId;
        c->tableName = tableName;
        if (auto* keyed = dynamic_cast<TABSConstraintDefUnique*>(c.get())) {
            keyed->indexObjectId = s.relatedIds[kRelatedIndex];
            keyed->indexName = s.relatedNames[kRelatedIndex];
            for (const auto& column : s.columns) keyed->columnNames.push_back(column.fieldName);
            if (keyed->indexName.empty())
                if (const TABSIndexDef* ix = indexWithColumns(newIndexes, s)) {
                    keyed->indexName = ix->name;
                    keyed->indexObjectId = ix->objectId;
                }
        } else {
            std::int32_t fieldId = s.relatedIds[kRelatedField];
            std::string fieldName = s.relatedNames[kRelatedField];
            if (fieldName.empty())
                if (const TABSFieldDef* f = fieldFromGeneratedName(newFields, s, tableName)) {
                    fieldName = f->name;
                    fieldId = f->objectId;
                }
            if (auto* notNull = dynamic_cast<TABSConstraintDefNotNull*>(c.get())) {
                notNull->fieldObjectId = fieldId;
                notNull->fieldName = fieldName;
            } else if (auto* check = dynamic_cast<TABSConstraintDefCheck*>(c.get())) {
                check->fieldObjectId = fieldId;
                check->fieldName = fieldName;
                check->minimum = s.minimum;
                check->maximum = s.maximum;
            }
        }
        newConstraints.Add(std::move(c));
    }
    fields = std::move(newFields);
    indexes = std::move(newIndexes);
    constraints = std::move(newConstraints);
}

}  // namespace kvarnis::engine
