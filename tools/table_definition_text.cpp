/*
 * Turns the colon-separated text of a field or an index into a component-level definition. Both
 * parsers split the text at ":", insist on a non-empty name and second part, and read the
 * remaining parts from left to right. Bounds and defaults are read as values of the declared type,
 * so type and size must be settled before them. Names are converted to ANSI for the definition,
 * while error messages quote them as they were given.
 */
#include "tools/table_definition_text.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbengine/values/platform_errors.h"
#include "platform/os/code_page.h"
#include "tools/field_text.h"

namespace kvarnis::tools {
namespace {

using engine::DeclaredType;

// Empty pieces are kept, which lets the callers detect them: "a::b" gives "a", "" and "b", and an
// empty text gives one empty piece. The result thus has at least one element.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(
            text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The match is exact and in lower case: "MIN=0" is no modifier, while "min=" with nothing after it
// is one.
bool isModifier(std::string_view part) {
    return part == "required" || part.starts_with("default=") || part.starts_with("min=") ||
           part.starts_with("max=");
}

// Changes the letters a to z and leaves all other bytes alone, so UTF-8 text passes through
// intact.
std::string upper(std::string_view ascii) {
    std::string out(ascii);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The whole text must be a number: "20x" yields 20 but stops early and is refused. Empty text and
// values beyond 32 bits are refused too.
bool number(std::string_view text, std::int32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A bound or default in the field's storage type.
engine::TABSVariant boundValue(std::string_view field, std::string_view what, std::string_view text,
                               const engine::TABSAdvFieldDef& def) {
    const engine::StorageType type = engine::storageTypeOf(def.dataType);
    try {
        // A size of 0 means none was given, and the text length is then practically unlimited.
        return ValueFromText(text, type, def.size > 0 ? def.size : INT32_MAX);
    } catch (const std::exception& e) {
        // Whatever the conversion reports is replaced by one message that names the field and the
        // setting.
        throw std::invalid_argument("field " + std::string(field) + ": " + std::string(what) + " " +
                                    std::string(text) + " is not a value of its type");
    }
}

}  // namespace

engine::TABSAdvFieldDef ParseFieldDefinition(std::string_view text) {
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty())
        throw std::invalid_argument("--field " + std::string(text) + ": expected NAME:TYPE[:SIZE]");
    const std::string& name = parts[0];
    engine::TABSAdvFieldDef def;
    def.name = os::utf8ToAnsi(name);
    def.dataType = engine::declaredTypeOfSqlName(parts[1]);
    if (def.dataType == DeclaredType::None)
        throw std::invalid_argument("field " + name + ": unknown type " + parts[1]);
    std::size_t i = 2;
    // The size is optional, but a third part that is no modifier has to be one.
    // "Name:VARCHAR:20:required" sets the size to 20 and leaves "required" for the modifiers.
    if (i < parts.size() && !isModifier(parts[i])) {
        if (!number(parts[i], def.size) || def.size <= 0)
            throw std::invalid_argument("field " + name + ": size " + parts[i] +
                                        " is not a positive number");
        ++i;
    }
    // Modifiers; a part that starts no modifier belongs to the value before it
    // (times and date-times contain ":").
    std::vector<std::string> modifiers;
    for (; i < parts.size(); ++i) {
        // "Shift:TIME:default=08:30:00" arrives as "default=08", "30" and "00" and is joined again
        // to "default=08:30:00". A stray part with no modifier before it becomes an entry of its
        // own, so that it is refused below as an unknown setting.
        if (isModifier(parts[i]) || modifiers.empty())
            modifiers.push_back(parts[i]);
        else
            modifiers.back() += ":" + parts[i];
    }
    // Settings apply in the order written, so of two "min=" parts the later one wins.
    for (const std::string& m : modifiers) {
        // The first "=" ends the key, so the value may itself contain that sign.
        const std::size_t eq = m.find('=');
        const std::string key = m.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : m.substr(eq + 1);
        if (key == "required") {
            def.required = true;
        } else if (key == "min") {
            def.minValue = boundValue(name, "minimum", value, def);
        } else if (key == "max") {
            def.maxValue = boundValue(name, "maximum", value, def);
        } else if (key == "default") {
            try {
                def.defaultValue = boundValue(name, "default", value, def);
            } catch (const std::invalid_argument&) {
                // Not a value of the type: an expression evaluated for every
                // new record, or nothing the engine can use.
                engine::TABSVariant expression(engine::StorageType::AnsiString);
                expression.SetString(os::utf8ToAnsi(value));
                // Text that is no expression either rethrows the error of boundValue, so the user
                // reads that the default is not a value of its type.
                if (!engine::ParseDefaultExpression(expression)) throw;
                def.defaultValue = expression;
            }
        } else {
            throw std::invalid_argument("field " + name + ": unknown setting " + m);
        }
    }
    return def;
}

engine::TABSAdvIndexDef ParseIndexDefinition(std::string_view text) {
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty())
        throw std::invalid_argument("--index " + std::string(text) +
                                    ": expected NAME:FIELD[,FIELD]");
    engine::TABSAdvIndexDef def;
    def.name = os::utf8ToAnsi(parts[0]);
    std::string sizes;
    bool anySize = false;
    for (const std::string& column : split(parts[1], ',')) {
        std::vector<std::string> words;
        // Several blanks in a row give empty pieces, which are dropped here. A column with no
        // words left, as in "A,,B", is an error.
        for (const std::string& w : split(column, ' '))
            if (!w.empty()) words.push_back(w);
        if (words.empty()) throw std::invalid_argument("index " + parts[0] + ": empty field name");
        const std::string field = os::utf8ToAnsi(words[0]);
        // Adds the current field to a list separated by ";". The same step fills the list of all
        // fields and those of the descending and case-insensitive ones.
        auto append = [&](std::string& list) { list += (list.empty() ? "" : ";") + field; };
        append(def.fields);
        // A column without SIZE holds its place with "0", so the sizes stay in step with the
        // fields: "Name SIZE=10,City" gives "Name;City" and "10;0".
        std::string size = "0";
        for (std::size_t w = 1; w < words.size(); ++w) {
            const std::string mark = upper(words[w]);
            std::int32_t n = 0;
            if (mark == "DESC") {
                append(def.descFields);
            } else if (mark == "NOCASE") {
                append(def.caseInsFields);
            } else if (mark.starts_with("SIZE=") && number(mark.substr(5), n) && n > 0) {
                // The 5 is the length of "SIZE=". The condition above has already made sure that a
                // positive number follows.
                size = mark.substr(5);
                anySize = true;
            } else {
                throw std::invalid_argument("index " + parts[0] + ": unknown mark " + words[w] +
                                            " (DESC, NOCASE or SIZE=N)");
            }
        }
        sizes += (sizes.empty() ? "" : ";") + size;
    }
    // Without a size given, the list stays empty and every column takes the
    // engine's default.
    if (anySize) def.maxIndexedSizes = sizes;
    // Options may come in any letter case, and unique and primary may be given together.
    for (std::size_t i = 2; i < parts.size(); ++i) {
        const std::string option = upper(parts[i]);
        if (option == "UNIQUE")
            def.options.Include(dataset::ixUnique);
        else if (option == "PRIMARY")
            def.options.Include(dataset::ixPrimary);
        else
            throw std::invalid_argument("index " + parts[0] + ": unknown option " + parts[i] +
                                        " (unique or primary)");
    }
    return def;
}

}  // namespace kvarnis::tools
