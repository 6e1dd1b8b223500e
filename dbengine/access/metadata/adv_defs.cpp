#include "dbengine/access/metadata/adv_defs.h"

#include <charconv>

#include "dbengine/access/metadata/constraint_names.h"

namespace kvarnis::engine {
namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool listHas(const std::vector<std::string>& names, std::string_view name) {
    for (const auto& n : names)
        if (SameObjectName(n, name)) return true;
    return false;
}

std::vector<std::int32_t> sizeList(std::string_view text) {
    std::vector<std::int32_t> sizes;
    while (!text.empty()) {
        const auto end = text.find(';');
        const std::string_view item = trimmed(text.substr(0, end));
        std::int32_t value = TABSIndexDef::kDefaultMaxIndexedSize;
        const auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        if (ec != std::errc() || ptr != item.data() + item.size())
            value = TABSIndexDef::kDefaultMaxIndexedSize;
        sizes.push_back(value);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return sizes;
}

// Appends one item to a ';'-separated list.
void appendListItem(std::string& list, std::string_view item) {
    if (!list.empty()) list += ';';
    list += item;
}

std::int32_t newId(const std::function<std::int32_t()>& nextObjectId) {
    return nextObjectId ? nextObjectId() : -1;
}

}  // namespace

// --- TABSAdvFieldDefs, TABSAdvIndexDefs ---

TABSAdvFieldDef& TABSAdvFieldDefs::Add(std::string name, DeclaredType type, std::int32_t size,
                                       bool required) {
    TABSAdvFieldDef& f = AddNew();
    f.name = std::move(name);
    f.dataType = type;
    f.size = size;
    f.required = required;
    return f;
}

TABSAdvFieldDef& TABSAdvFieldDefs::AddNew() {
    items_.push_back(std::make_unique<TABSAdvFieldDef>());
    return *items_.back();
}

int TABSAdvFieldDefs::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (SameObjectName(items_[i]->name, name)) return static_cast<int>(i);
    return -1;
}

TABSAdvFieldDef* TABSAdvFieldDefs::Find(std::string_view name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].get();
}

void TABSAdvFieldDefs::Remove(std::string_view name) {
    const int i = IndexOf(name);
    if (i < 0) throw EABSException(30349, "Field '%s' not found", {std::string(name)});
    Delete(i);
}

TABSAdvIndexDef& TABSAdvIndexDefs::Add(std::string name, std::string fields,
                                       dataset::TIndexOptions options) {
    TABSAdvIndexDef& ix = AddNew();
    ix.name = std::move(name);
    ix.fields = std::move(fields);
    ix.options = options;
    return ix;
}

TABSAdvIndexDef& TABSAdvIndexDefs::AddNew() {
    items_.push_back(std::make_unique<TABSAdvIndexDef>());
    return *items_.back();
}

int TABSAdvIndexDefs::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (SameObjectName(items_[i]->name, name)) return static_cast<int>(i);
    return -1;
}

TABSAdvIndexDef* TABSAdvIndexDefs::Find(std::string_view name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].get();
}

std::vector<std::string> SplitFieldList(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const auto end = list.find_first_of(";,");
        const std::string_view item = trimmed(list.substr(0, end));
        if (!item.empty()) names.emplace_back(item);
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return names;
}

// --- component level -> engine ---

TABSIndexDef AdvToEngineIndex(const TABSAdvIndexDef& advIndex, const TABSFieldDefs& fields,
                              std::int32_t invalidNameCode, std::int32_t emptyFieldsCode,
                              std::int32_t unknownFieldCode) {
    if (trimmed(advIndex.name).empty())
        throw EABSException(invalidNameCode, "Invalid index name '%s'", {advIndex.name});
    const std::vector<std::string> names = SplitFieldList(advIndex.fields);
    if (names.empty())
        throw EABSException(emptyFieldsCode, "Cannot find index field '%s'", {advIndex.fields});
    const std::vector<std::string> descending = SplitFieldList(advIndex.descFields);
    const std::vector<std::string> caseInsensitive = SplitFieldList(advIndex.caseInsFields);
    const std::vector<std::int32_t> sizes = sizeList(advIndex.maxIndexedSizes);
    const bool allDescending =
        descending.empty() && advIndex.options.Contains(dataset::ixDescending);
    const bool allCaseInsensitive =
        caseInsensitive.empty() && advIndex.options.Contains(dataset::ixCaseInsensitive);

    TABSIndexDef ix;
    ix.name = advIndex.name;
    ix.unique = advIndex.options.Contains(dataset::ixUnique);
    ix.primary = advIndex.options.Contains(dataset::ixPrimary);
    ix.temporary = advIndex.temporary;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const TABSFieldDef* field = fields.FindByName(names[i]);
        if (!field)
            throw EABSException(unknownFieldCode, "Cannot find index field '%s'", {names[i]});
        ix.AddColumn(field->name, allDescending || listHas(descending, names[i]),
                     allCaseInsensitive || listHas(caseInsensitive, names[i]),
                     i < sizes.size() ? sizes[i] : TABSIndexDef::kDefaultMaxIndexedSize);
    }
    return ix;
}

void AdvToEngineDefs(const std::string& tableName, bool temporaryTable,
                     const TABSAdvFieldDefs& advFields, const TABSAdvIndexDefs& advIndexes,
                     TABSFieldDefs& fields, TABSIndexDefs& indexes, TABSConstraintDefs& constraints,
                     const std::function<std::int32_t()>& nextObjectId) {
    TABSFieldDefs newFields;
    TABSIndexDefs newIndexes;
    TABSConstraintDefs newConstraints;
    for (int i = 0; i < advFields.Count(); ++i) {
        const TABSAdvFieldDef& a = advFields[i];
        if (newFields.FindByName(a.name))
            throw EABSException(10424, "Duplicate field name %s", {a.name});
        TABSFieldDef& f = newFields.AddNew();
        f.name = a.name;
        f.objectId = a.objectId >= 0 ? a.objectId : newId(nextObjectId);
        f.SetDeclaredType(a.dataType);
        f.size = a.size;
        f.SetDefault(a.defaultValue);
        f.blobCompressionAlgorithm = a.blobCompressionAlgorithm;
        f.blobCompressionMode = a.blobCompressionMode;
        f.blobBlockSize =
            a.blobBlockSize > 0 ? a.blobBlockSize : TABSFieldDef::kDefaultBlobBlockSize;
        f.autoincIncrement = a.autoincIncrement;
        f.autoincInitial = a.autoincInitial;
        f.autoincMin = a.autoincMin;
        f.autoincMax = a.autoincMax;
        f.autoincCycled = a.autoincCycled;
        if (temporaryTable) continue;
        if (a.required) {
            auto c = std::make_unique<TABSConstraintDefNotNull>();
            c->name =
                FieldConstraintName(ConstraintType::NotNull, tableName, f.name, newConstraints);
            c->objectId = newId(nextObjectId);
            c->tableName = tableName;
            c->fieldObjectId = f.objectId;
            c->fieldName = f.name;
            newConstraints.Add(std::move(c));
        }
        if (!a.minValue.IsNull() || !a.maxValue.IsNull()) {
            auto c = std::make_unique<TABSConstraintDefCheck>();
            c->name = FieldConstraintName(ConstraintType::Check, tableName, f.name, newConstraints);
            c->objectId = newId(nextObjectId);
            c->tableName = tableName;
            c->fieldObjectId = f.objectId;
            c->fieldName = f.name;
            c->minimum = a.minValue;
            c->maximum = a.maxValue;
            newConstraints.Add(std::move(c));
        }
    }
    for (int i = 0; i < advIndexes.Count(); ++i) {
        TABSIndexDef& ix = newIndexes.Add(
            std::make_unique<TABSIndexDef>(AdvToEngineIndex(advIndexes[i], newFields)));
        ix.objectId = newId(nextObjectId);
        if (temporaryTable || ix.temporary || !(ix.primary || ix.unique)) continue;
        std::vector<std::string> columns;
        for (const auto& column : ix.columns) columns.push_back(column.fieldName);
        std::unique_ptr<TABSConstraintDefUnique> c;
        if (ix.primary) {
            c = std::make_unique<TABSConstraintDefPrimary>();
            c->name = PrimaryKeyConstraintName(columns);
        } else {
            c = std::make_unique<TABSConstraintDefUnique>();
            c->name = UniqueConstraintName(columns);
        }
        c->objectId = newId(nextObjectId);
        c->tableName = tableName;
        c->indexObjectId = ix.objectId;
        c->indexName = ix.name;
        c->columnNames = std::move(columns);
        newConstraints.Add(std::move(c));
    }
    fields = std::move(newFields);
    indexes = std::move(newIndexes);
    constraints = std::move(newConstraints);
}

// --- engine -> component level ---

TABSAdvIndexDef EngineToAdvIndex(const TABSIndexDef& index) {
    TABSAdvIndexDef a;
    a.name = index.name;
    for (const auto& c : index.columns) {
        appendListItem(a.fields, c.fieldName);
        if (c.descending) appendListItem(a.descFields, c.fieldName);
        if (c.caseInsensitive) appendListItem(a.caseInsFields, c.fieldName);
        appendListItem(a.maxIndexedSizes, std::to_string(c.maxIndexedLength));
    }
    if (index.unique) a.options.Include(dataset::ixUnique);
    if (index.primary) a.options.Include(dataset::ixPrimary);
    a.temporary = index.temporary;
    return a;
}

void EngineToAdvDefs(const TABSFieldDefs& fields, const TABSIndexDefs& indexes,
                     const TABSConstraintDefs& constraints, TABSAdvFieldDefs& advFields,
                     TABSAdvIndexDefs& advIndexes) {
    advFields.Clear();
    advIndexes.Clear();
    for (const auto& f : fields.Items()) {
        TABSAdvFieldDef& a = advFields.Add(f->name, f->declaredType, f->size);
        a.objectId = f->objectId;
        a.defaultValue = f->defaultValue;
        a.autoincIncrement = f->autoincIncrement;
        a.autoincInitial = f->autoincInitial;
        a.autoincMin = f->autoincMin;
        a.autoincMax = f->autoincMax;
        a.autoincCycled = f->autoincCycled;
        a.blobCompressionAlgorithm = f->blobCompressionAlgorithm;
        a.blobCompressionMode = f->blobCompressionMode;
        a.blobBlockSize = f->blobBlockSize;
        for (const auto& c : constraints.Items()) {
            if (const auto* notNull = dynamic_cast<const TABSConstraintDefNotNull*>(c.get())) {
                if (SameObjectName(notNull->fieldName, f->name)) a.required = true;
            } else if (const auto* check = dynamic_cast<const TABSConstraintDefCheck*>(c.get())) {
                if (!SameObjectName(check->fieldName, f->name)) continue;
                a.minValue = check->minimum;
                a.maxValue = check->maximum;
            }
        }
    }
    for (const auto& ix : indexes.Items()) {
        TABSAdvIndexDef& a = advIndexes.AddNew();
        a = EngineToAdvIndex(*ix);
    }
}

}  // namespace kvarnis::engine
