// Conversions between the component-level definitions and the dataset
// framework's TFieldDefs / TIndexDefs.

#include "dbengine/access/metadata/adv_defs.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kvarnis::engine {
namespace {

constexpr std::int32_t kGuidSize = 38;

// Only the options the component level keeps.
dataset::TIndexOptions keptOptions(dataset::TIndexOptions options) {
    // Starts from an empty set and copies the four known options, so any other option is dropped
    // without an error.
    dataset::TIndexOptions kept;
    for (auto o :
         {dataset::ixPrimary, dataset::ixUnique, dataset::ixDescending, dataset::ixCaseInsensitive})
        if (options.Contains(o)) kept.Include(o);
    return kept;
}

// Shared by both ways into the dataset's index definitions, so component and engine indexes pass
// through the same option filter.
void addIndexDef(const TABSAdvIndexDef& a, dataset::TIndexDefs& indexDefs) {
    dataset::TIndexDef& d = indexDefs.Add(a.name, a.fields, keptOptions(a.options));
    d.SetDescFields(a.descFields);
    d.SetCaseInsFields(a.caseInsFields);
}

}  // namespace

void FieldDefsToAdv(const dataset::TFieldDefs& fieldDefs, TABSAdvFieldDefs& advFields) {
    // The list is built aside and moved in at the end, so an exception on the way leaves
    // `advFields` unchanged.
    TABSAdvFieldDefs converted;
    for (int i = 0; i < fieldDefs.Count(); ++i) {
        const dataset::TFieldDef& d = fieldDefs[i];
        const DeclaredType type = declaredTypeOf(d.DataType());
        // A GUID field of the dataset carries no size; the engine's is 38.
        converted.Add(d.Name(), type, type == DeclaredType::Guid ? kGuidSize : d.Size(),
                      d.Required());
    }
    advFields = std::move(converted);
}

// Replaces the whole content of the target. The size goes over as it stands, so a GUID field
// normalised to 38 keeps that size here.
void AdvToFieldDefs(const TABSAdvFieldDefs& advFields, dataset::TFieldDefs& fieldDefs) {
    fieldDefs.Clear();
    for (int i = 0; i < advFields.Count(); ++i) {
        const TABSAdvFieldDef& a = advFields[i];
        fieldDefs.Add(a.name, fieldTypeOf(a.dataType), a.size, a.required);
    }
}

// Carries over the name, the fields, the kept options and the two column lists; whatever else an
// entry holds stays as Add made it.
void IndexDefsToAdv(const dataset::TIndexDefs& indexDefs, TABSAdvIndexDefs& advIndexes) {
    advIndexes.Clear();
    for (int i = 0; i < indexDefs.Count(); ++i) {
        const dataset::TIndexDef& d = indexDefs[i];
        // The reference is used up before the next Add, so growth of the list cannot disturb it.
        TABSAdvIndexDef& a = advIndexes.Add(d.Name(), d.Fields(), keptOptions(d.Options()));
        a.descFields = d.DescFields();
        a.caseInsFields = d.CaseInsFields();
    }
}

void AdvToIndexDefs(const TABSAdvIndexDefs& advIndexes, dataset::TIndexDefs& indexDefs) {
    indexDefs.Clear();
    for (int i = 0; i < advIndexes.Count(); ++i) addIndexDef(advIndexes[i], indexDefs);
}

void EngineToFieldDefs(const TABSFieldDefs& fields, const TABSConstraintDefs& constraints,
                       dataset::TFieldDefs& fieldDefs) {
    fieldDefs.Clear();
    // The NOT NULL constraints' fields, found once rather than per field.
    std::vector<std::string_view> notNullFields;
    // The cast picks out the not-null constraints and passes over the others. The views borrow the
    // names held by `constraints`, which must not change until the loop below is done.
    for (const auto& c : constraints.Items())
        if (const auto* n = dynamic_cast<const TABSConstraintDefNotNull*>(c.get()))
            notNullFields.push_back(n->fieldName);
    fieldDefs.Reserve(fields.Count());
    for (const auto& f : fields.Items()) {
        // A field counts as not null as soon as one constraint names it.
        const bool notNull =
            std::any_of(notNullFields.begin(), notNullFields.end(),
                        [&](std::string_view name) { return SameObjectName(name, f->name); });
        // An autoinc field is reported as not required even with a not-null constraint, because
        // AssignAutoincValues fills a null one on its own. Marking it required would make the
        // dataset ask the user for a value the engine generates.
        fieldDefs.Add(f->name, fieldTypeOf(f->declaredType),
                      declaredTypeTakesSize(f->declaredType) ? f->size : 0,
                      notNull && !f->IsAutoinc());
    }
}

void EngineToIndexDefs(const TABSIndexDefs& indexes, dataset::TIndexDefs& indexDefs) {
    indexDefs.Clear();
    indexDefs.Reserve(indexes.Count());
    // Each index goes through the component-level form first, so the conversion rules are kept in
    // one place.
    for (const auto& ix : indexes.Items()) addIndexDef(EngineToAdvIndex(*ix), indexDefs);
}

}  // namespace kvarnis::engine
