// CreateTable's checks and normalisation of the component-level definitions.

#include "dbengine/access/metadata/adv_defs.h"

namespace kvarnis::engine {
namespace {

constexpr std::int32_t kGuidSize = 38;

// An empty string counts as blank too, since the search then finds nothing.
bool blank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Turns a string of length zero into a null value, so that the later steps see no default or no
// bound at all.
void emptyStringToNull(TABSVariant& v) {
    if (!v.IsNull() && isStorageString(v.type()) && v.StringLength() <= 0) v = TABSVariant();
}

// `fieldNo` counts from 1 and serves only the message, where a nameless field can be told by
// nothing else.
void checkField(const std::string& tableName, const TABSAdvFieldDef& f, int fieldNo) {
    if (blank(f.name))
        throw EABSException(30499, "Missing field name. FieldNo=%d, table '%s'",
                            {std::int64_t{fieldNo}, tableName});
    if ((isDeclaredString(f.dataType) || isDeclaredByteString(f.dataType)) && f.size <= 0)
        throw EABSException(
            30453, "Cannot create table '%s' with field: %s %s(%d)",
            {tableName, f.name, storageTypeName(storageTypeOf(f.dataType)), std::int64_t{f.size}});
    // With algorithm 0 the mode is not looked at, so any number passes there.
    if (isDeclaredBlob(f.dataType) && f.blobCompressionAlgorithm != 0 &&
        (f.blobCompressionMode < 1 || f.blobCompressionMode > 9))
        throw EABSException(
            20257,
            "Invalid BlobCompressionMode (must be in 1..9 range) for blob field '%s'. Cannot "
            "create table '%s'",
            {f.name, tableName});
}

void normalizeField(TABSAdvFieldDef& f) {
    emptyStringToNull(f.defaultValue);
    emptyStringToNull(f.minValue);
    emptyStringToNull(f.maxValue);
    const StorageType storage = storageTypeOf(f.dataType);
    // A default that parses as an expression, such as CURRENT_DATE, keeps its text; converting it
    // to the storage type here would lose the expression.
    if (!f.defaultValue.IsNull() && storage != StorageType::None &&
        !ParseDefaultExpression(f.defaultValue)) {
        // A value that does not convert stays as it was given.
        TABSVariant converted = f.defaultValue;
        try {
            // The conversion runs on a copy, so a failure halfway cannot spoil the given default.
            converted.ConvertTo(storage);
            f.defaultValue = std::move(converted);
        } catch (const std::exception&) {
        }
    }
    // The caller's size is overwritten here; only types that take a size keep theirs.
    if (f.dataType == DeclaredType::Guid)
        f.size = kGuidSize;
    else if (!declaredTypeTakesSize(f.dataType))
        f.size = 0;
}

// String and byte-string columns keep a positive maximum indexed size; every
// other column gets the default.
void normalizeIndexSizes(const TABSAdvFieldDefs& fields, TABSAdvIndexDef& index) {
    const std::vector<std::string> names = SplitFieldList(index.fields);
    std::vector<std::string> given;
    // Empty entries keep their place: "20;;30" gives "20", "" and "30", so each size stays with
    // its column.
    for (std::string_view rest = index.maxIndexedSizes; !rest.empty();) {
        const auto end = rest.find(';');
        given.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    std::string sizes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::int32_t size = TABSIndexDef::kDefaultMaxIndexedSize;
        const TABSAdvFieldDef* field = fields.Find(names[i]);
        if (field && i < given.size() &&
            (isDeclaredString(field->dataType) || isDeclaredByteString(field->dataType))) {
            try {
                // An entry that is empty, not a number or too large for an int throws, and the
                // default stays; zero and negative numbers are passed over as well.
                const int value = std::stoi(given[i]);
                if (value > 0) size = value;
            } catch (const std::exception&) {
            }
        }
        // One size is written per index column, so a short or missing list comes out complete.
        if (i > 0) sizes += ';';
        sizes += std::to_string(size);
    }
    index.maxIndexedSizes = sizes;
}

}  // namespace

// All fields are checked before the first one is changed, so a refused definition leaves both
// lists as the caller gave them.
void NormalizeForCreate(const std::string& tableName, TABSAdvFieldDefs& advFields,
                        TABSAdvIndexDefs& advIndexes) {
    for (int i = 0; i < advFields.Count(); ++i) checkField(tableName, advFields[i], i + 1);
    for (int i = 0; i < advFields.Count(); ++i) normalizeField(advFields[i]);
    for (int i = 0; i < advIndexes.Count(); ++i) normalizeIndexSizes(advFields, advIndexes[i]);
}

}  // namespace kvarnis::engine
