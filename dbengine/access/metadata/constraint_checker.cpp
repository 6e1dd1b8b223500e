/*
 * Tests one record buffer against a table's constraints in list order and throws EABSException at
 * the first one violated. Primary key and unique constraints are resolved by name to a B-tree
 * index, which is searched for an equal key; not-null and check constraints need only the record
 * itself. Because a key may hold just the start of a long value, an equal key is confirmed against
 * the stored record before it counts as a duplicate. For an update, the caller passes the id of
 * the record being changed so that it does not collide with itself.
 */
#include "dbengine/access/metadata/constraint_checker.h"

#include "dbengine/access/metadata/record_values.h"
#include "dbengine/values/value_comparison.h"

namespace kvarnis::engine {
namespace {

// Throws when no index matches, so callers can use the reference without a test. A key constraint
// without its index is thus an error and is not skipped.
TABSBTreeRecordIndex& indexNamed(TABSDiskTableData& table, const std::string& name) {
    for (auto& index : table.Indexes())
        if (SameObjectName(index->Definition().name, name)) return *index;
    throw EABSException(10325, "Cannot find index %s", {name});
}

// Whether the stored record `id` has the same whole values as `record` in
// the truncated columns of the index (the key holds only their first bytes).
bool sameTruncatedValues(TABSDiskTableData& table, std::int32_t session,
                         const TABSBTreeRecordIndex& index, const std::uint8_t* record,
                         const TABSRecordID& id, std::vector<std::uint8_t>& buffer) {
    // The stored record is read at most once, and only when a truncated column turns up. Without
    // one, equal keys already prove equal values and the result is true with no read.
    bool loaded = false;
    for (const auto& part : index.KeyRef().Parts()) {
        if (!part.truncated) continue;
        if (!loaded) {
            buffer.assign(static_cast<std::size_t>(table.Layout().MemoryRecordSize()), 0);
            TABSRecordRequest request;
            request.id = id;
            request.buffer = buffer.data();
            // A record that cannot be fetched does not count as a duplicate; the caller goes on to
            // the next key.
            if (table.Records().GetRecord(session, request) != grFound) return false;
            loaded = true;
        }
        const ValueRef mine{record + part.memoryOffset, part.fieldSize, part.type,
                            TABSRecordLayout::IsNull(record, part.fieldNo)};
        // Both buffers use the table's in-memory layout, so the same offset and size serve for
        // both. The null state is read separately from each record.
        const ValueRef theirs{buffer.data() + part.memoryOffset, part.fieldSize, part.type,
                              TABSRecordLayout::IsNull(buffer.data(), part.fieldNo)};
        const int code = CompareBuffers(mine, theirs, part.caseInsensitive);
        // Two nulls count as the same value here, so they do not tell the records apart.
        if (code != cmpEqual && code != cmpBothNull) return false;
    }
    return true;
}

// Whether another record than `updated` has the key of `record` in `index`.
bool hasDuplicate(TABSDiskTableData& table, std::int32_t session, TABSBTreeRecordIndex& index,
                  const std::uint8_t* record, const TABSRecordID* updated) {
    // A single-user table knows its record count; in a multi-user database
    // another user may have added records since, so the index is searched.
    if (!table.Database().MultiUser() && table.Records().RecordCount() == 0) return false;
    const std::vector<std::uint8_t> key = index.MakeKey(record);
    TABSKeyPath path;
    // Equal keys lie next to each other in the index, so starting at the first one and stepping
    // forward visits the whole run.
    if (!index.FindKey(session, key.data(), TABSKeyFind::FirstEqual, path)) return false;
    std::vector<std::uint8_t> buffer;
    do {
        const std::vector<std::uint8_t> found = index.KeyAt(session, path);
        // Next can step beyond the run of equal keys; the first different key ends the search.
        if (index.KeyRef().CompareKeys(key.data(), found.data()) != 0) return false;
        const TABSRecordID id = index.RecordIdAt(session, path);
        // In a do-while loop, continue jumps to the condition, so Next still advances past the
        // record being updated. For a new record `updated` is null and nothing is skipped.
        if (updated && id == *updated) continue;
        // With 20 bytes indexed, two longer strings that differ only from byte 21 on have equal
        // keys, yet they are not duplicates.
        if (sameTruncatedValues(table, session, index, record, id, buffer)) return true;
    } while (index.Next(session, path));
    return false;
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) out += ',';
        out += name;
    }
    return out;
}

// Both bounds are inclusive: with 1990 and 2100, those two values pass, 1989 raises 30029 and 2101
// raises 30030. A null bound leaves its side open.
void checkBounds(const TABSConstraintDefCheck& c, const TABSRecordLayout& layout, int field,
                 const std::uint8_t* record) {
    // Null satisfies any bounds; refusing it is left to a not-null constraint.
    if (TABSRecordLayout::IsNull(record, field)) return;
    const TABSVariant value = ReadFieldValue(layout, field, record);
    // Bounds compare in the field's storage type.
    const auto compared = [&](const TABSVariant& bound) {
        // Converts a copy, so the shared definition stays unchanged and the error message shows
        // the bound as it was defined.
        TABSVariant typed = bound;
        typed.ConvertTo(value.type());
        return value.Compare(typed);
    };
    if (!c.minimum.IsNull() && compared(c.minimum) == cmpLess)
        throw EABSException(
            30029, "Constraint '%s' violated. Value in field '%s' cannot be lower than '%s'",
            {c.name, c.fieldName, c.minimum.AsString()});
    if (!c.maximum.IsNull() && compared(c.maximum) == cmpGreater)
        throw EABSException(
            30030, "Constraint '%s' violated. Value in field '%s' cannot be greater than '%s'",
            {c.name, c.fieldName, c.maximum.AsString()});
}

}  // namespace

void CheckConstraints(TABSDiskTableData& table, std::int32_t session, const TABSFieldDefs& fields,
                      const TABSConstraintDefs& constraints, const std::uint8_t* newRecord,
                      const TABSRecordID* updatedRecordId) {
    const TABSRecordLayout& layout = table.Layout();
    for (const auto& item : constraints.Items()) {
        const TABSConstraintDef& c = *item;
        if (c.type == ConstraintType::PrimaryKey || c.type == ConstraintType::Unique) {
            // The cast is unchecked and relies on the type tag. It also serves primary keys, whose
            // class must therefore derive from the unique one.
            const auto& keyed = static_cast<const TABSConstraintDefUnique&>(c);
            TABSBTreeRecordIndex& index = indexNamed(table, keyed.indexName);
            if (c.type == ConstraintType::PrimaryKey) {
                // Only a key whose columns are all null is refused; one non-null column is enough
                // to go on. This runs before the duplicate search, so such a key reports 30330 and
                // not 30319.
                bool allNull = true;
                for (const auto& part : index.KeyRef().Parts())
                    allNull = allNull && TABSRecordLayout::IsNull(newRecord, part.fieldNo);
                if (allNull)
                    throw EABSException(
                        30330, "Constraint '%s' violated. Value in field '%s' cannot be null",
                        {c.name, joinedNames(keyed.columnNames)});
            }
            if (hasDuplicate(table, session, index, newRecord, updatedRecordId)) {
                if (c.type == ConstraintType::PrimaryKey)
                    throw EABSException(
                        30319, "Primary Key constraint '%s' violated. Duplicate found.", {c.name});
                throw EABSException(30320, "Constraint unique '%s' violated. Duplicate found.",
                                    {c.name});
            }
        } else if (c.type == ConstraintType::NotNull) {
            const auto& notNull = static_cast<const TABSConstraintDefNotNull&>(c);
            // The position in `fields` is used as the field number in the record, so both must
            // keep the same field order. A name that is not found gives a negative position and
            // the constraint is passed over.
            const int field = fields.IndexOfName(notNull.fieldName);
            if (field >= 0 && TABSRecordLayout::IsNull(newRecord, field))
                throw EABSException(30026,
                                    "Constraint '%s' violated. Value in field '%s' cannot be null",
                                    {c.name, notNull.fieldName});
        } else if (c.type == ConstraintType::Check) {
            const auto& check = static_cast<const TABSConstraintDefCheck&>(c);
            const int field = fields.IndexOfName(check.fieldName);
            if (field >= 0) checkBounds(check, layout, field, newRecord);
        }
    }
}

}  // namespace kvarnis::engine
