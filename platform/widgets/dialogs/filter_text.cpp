#include "platform/widgets/dialogs/filter_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/widgets/dialogs/filter_input_error.h"
#include "platform/widgets/dialogs/smart_value.h"
#include "platform/widgets/dialogs/value_input.h"

namespace kvarnis::widgets::dialogs {
namespace {

using dataset::TFieldType;

enum class ValueClass { Text, Integer, Number, Date, DateTime, Time, Logical, None };

ValueClass classOf(TFieldType type) {
    using namespace dataset;
    if (isTextField(type)) return ValueClass::Text;
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
            return ValueClass::Integer;
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd:
            return ValueClass::Number;
        case ftDate:
            return ValueClass::Date;
        case ftDateTime:
        case ftTimeStamp:
            return ValueClass::DateTime;
        case ftTime:
            return ValueClass::Time;
        case ftBoolean:
            return ValueClass::Logical;
        default:
            return ValueClass::None;
    }
}

// The engine orders an empty field before every text, date or time (a null
// against such a constant is compared as a value), so "<", "<=" and "<>" would
// take empty fields in; those comparisons get an IS NOT NULL beside them.
// Numbers and logical values compared with a null are plainly false.
bool emptyOrdersFirst(ValueClass c) {
    return c == ValueClass::Text || c == ValueClass::Date || c == ValueClass::DateTime ||
           c == ValueClass::Time;
}

// Parts joined by `joiner`; in parentheses when there is more than one.
std::string group(const std::vector<std::string>& parts, std::string_view joiner) {
    if (parts.size() == 1) return parts.front();
    std::string out = "(";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += joiner;
        out += parts[i];
    }
    out += ")";
    return out;
}

std::string notNullAnd(const std::string& field, const std::string& condition) {
    return "(" + field + " IS NOT NULL AND " + condition + ")";
}

// --- typed values as filter literals ------------------------------------------

// A value as the filter compares it: one literal (point) or the half-open
// interval [low, high) of the field values that round or fall to it.
struct Bounds {
    std::string low, high;
    bool point = true;
};

std::string twoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string dayText(const CalendarDay& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// A count of hundred-thousandths as a decimal literal: -250005 -> "-2.50005".
std::string hundredThousandths(std::int64_t units) {
    const bool negative = units < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(units)
                                             : static_cast<std::uint64_t>(units);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%llu.%05llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 100000),
                  static_cast<unsigned long long>(magnitude % 100000));
    return buf;
}

std::string shortestNumber(double v) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

Bounds numberBounds(double v) {
    // Beyond about 9e13 the fourth decimal is below a double's precision.
    if (std::fabs(v) >= 9e13) return {shortestNumber(v), {}, true};
    const std::int64_t tenThousandths = std::llround(v * 10000.0);
    return {hundredThousandths(tenThousandths * 10 - 5), hundredThousandths(tenThousandths * 10 + 5),
            false};
}

Bounds typedBounds(ValueClass c, std::string_view text, std::string_view label) {
    const std::string shown = quotedForMessage(text);
    switch (c) {
        case ValueClass::Integer:
            if (auto v = readInteger(text)) return {std::to_string(*v), {}, true};
            if (readNumber(text)) failInput("Значение " + shown + " не является целым числом", label);
            failInput("Значение " + shown + " не является числом", label);
        case ValueClass::Number:
            if (auto v = readNumber(text)) return numberBounds(*v);
            failInput("Значение " + shown + " не является числом", label);
        case ValueClass::Date:
            if (auto p = readDatePeriod(text))
                return {"DATE '" + dayText(p->first) + "'", "DATE '" + dayText(p->next) + "'", false};
            failInput("Значение " + shown + " не является датой", label);
        case ValueClass::DateTime:
            if (auto p = readDatePeriod(text))
                return {"TIMESTAMP '" + dayText(p->first) + " 00:00:00'",
                        "TIMESTAMP '" + dayText(p->next) + " 00:00:00'", false};
            failInput("Значение " + shown + " не является датой", label);
        case ValueClass::Time:
            if (auto t = readTime(text))
                return {"TIME '" + twoDigits(t->hour) + ":" + twoDigits(t->minute) + ":" +
                            twoDigits(t->second) + "'",
                        {}, true};
            failInput("Значение " + shown + " не является временем", label);
        case ValueClass::Logical:
            if (auto b = readLogical(text)) return {*b ? "TRUE" : "FALSE", {}, true};
            failInput("Значение " + shown + " не является логическим (да или нет)", label);
        case ValueClass::Text:
        case ValueClass::None:
            break;
    }
    failInput("Поле не может участвовать в отборе", label);
}

// The field compared with a typed value by `op`.
std::string compareTyped(const std::string& f, CompareOp op, const Bounds& b, bool guardNull) {
    std::string condition;
    bool takesEmpty = false;  // the bare comparison would let empty fields through
    switch (op) {
        case CompareOp::None:
        case CompareOp::Equal:
            condition = b.point ? f + " = " + b.low
                                : "(" + f + " >= " + b.low + " AND " + f + " < " + b.high + ")";
            break;
        case CompareOp::NotEqual:
            condition = b.point ? f + " <> " + b.low
                                : "(" + f + " < " + b.low + " OR " + f + " >= " + b.high + ")";
            takesEmpty = true;
            break;
        case CompareOp::Greater:
            condition = b.point ? f + " > " + b.low : f + " >= " + b.high;
            break;
        case CompareOp::GreaterOrEqual:
            condition = f + " >= " + b.low;
            break;
        case CompareOp::Less:
            condition = f + " < " + b.low;
            takesEmpty = true;
            break;
        case CompareOp::LessOrEqual:
            condition = b.point ? f + " <= " + b.low : f + " < " + b.high;
            takesEmpty = true;
            break;
    }
    return takesEmpty && guardNull ? notNullAnd(f, condition) : condition;
}

// --- text -----------------------------------------------------------------------

// A LIKE pattern literal for `value`: with wildcards its "%" stays the
// wildcard; every other character is literal. anyEnd adds a final "%".
// Literal "%" and "_" need the escape character, and then so does "\".
struct Pattern {
    std::string literal;  // the quoted pattern
    bool escaped = false;  // needs ESCAPE '\'
};

Pattern likePattern(std::string_view value, bool wildcards, bool anyEnd) {
    bool needsEscape = false;
    for (char c : value)
        if (c == '_' || (c == '%' && !wildcards)) needsEscape = true;
    std::string pattern;
    for (char c : value) {
        const bool special = c == '_' || c == '\\' || (c == '%' && !wildcards);
        if (needsEscape && special) pattern.push_back('\\');
        pattern.push_back(c);
    }
    // A value that already ends with the wildcard needs no second one.
    if (anyEnd && !(wildcards && !value.empty() && value.back() == '%')) pattern.push_back('%');
    return {quoteText(pattern), needsEscape};
}

std::string like(const std::string& f, const Pattern& p, bool negated) {
    return f + (negated ? " NOT LIKE " : " LIKE ") + p.literal + (p.escaped ? " ESCAPE '\\'" : "");
}

std::string textTerm(const std::string& f, const SmartTerm& t) {
    const bool wildcard = !t.literal && t.value.find('%') != std::string::npos;
    switch (t.op) {
        case CompareOp::None:
            return like(f, likePattern(t.value, !t.literal, true), false);
        case CompareOp::Equal:
            return wildcard ? like(f, likePattern(t.value, true, false), false)
                            : f + " = " + quoteText(t.value);
        case CompareOp::NotEqual:
            return notNullAnd(f, wildcard ? like(f, likePattern(t.value, true, false), true)
                                          : f + " <> " + quoteText(t.value));
        case CompareOp::Greater:
            return f + " > " + quoteText(t.value);
        case CompareOp::GreaterOrEqual:
            return f + " >= " + quoteText(t.value);
        case CompareOp::Less:
            return notNullAnd(f, f + " < " + quoteText(t.value));
        case CompareOp::LessOrEqual:
            return notNullAnd(f, f + " <= " + quoteText(t.value));
    }
    return {};
}

// --- criteria -------------------------------------------------------------------

std::string termCondition(const std::string& f, ValueClass c, const SmartTerm& t,
                          std::string_view label) {
    if (t.null) {
        if (t.op == CompareOp::None || t.op == CompareOp::Equal) return f + " IS NULL";
        if (t.op == CompareOp::NotEqual) return f + " IS NOT NULL";
        failInput("Со словом null допустимы только = и <>", label);
    }
    if (c == ValueClass::Text) return textTerm(f, t);
    if (!t.literal && t.value.find('%') != std::string::npos)
        failInput("Знак «%» допустим только в текстовых полях", label);
    return compareTyped(f, t.op, typedBounds(c, t.value, label), emptyOrdersFirst(c));
}

std::string valueCondition(const std::string& f, ValueClass c, const FilterCriterion& cr,
                           std::string_view label) {
    std::vector<std::string> alternatives;
    for (const auto& terms : parseSmartValue(cr.value, label)) {
        std::vector<std::string> conjunction;
        for (const SmartTerm& t : terms) conjunction.push_back(termCondition(f, c, t, label));
        alternatives.push_back(group(conjunction, " AND "));
    }
    return alternatives.empty() ? std::string() : group(alternatives, " OR ");
}

std::string rangeCondition(const std::string& f, ValueClass c, const FilterCriterion& cr,
                           std::string_view label) {
    const std::string_view start = trimBlanks(cr.rangeStart);
    const std::string_view end = trimBlanks(cr.rangeEnd);
    std::vector<std::string> parts;
    if (c == ValueClass::Text) {
        if (!start.empty()) parts.push_back(f + " >= " + quoteText(start));
        if (!end.empty()) {
            const std::string upTo = "(" + f + " <= " + quoteText(end) + " OR " +
                                     like(f, likePattern(end, false, true), false) + ")";
            parts.push_back(start.empty() ? notNullAnd(f, upTo) : upTo);
        }
        return parts.empty() ? std::string() : group(parts, " AND ");
    }
    if (!start.empty())
        parts.push_back(compareTyped(f, CompareOp::GreaterOrEqual, typedBounds(c, start, label),
                                     emptyOrdersFirst(c)));
    if (!end.empty())
        parts.push_back(compareTyped(f, CompareOp::LessOrEqual, typedBounds(c, end, label),
                                     start.empty() && emptyOrdersFirst(c)));
    return parts.empty() ? std::string() : group(parts, " AND ");
}

}  // namespace

bool FilterCriterion::empty() const {
    if (byRange) return trimBlanks(rangeStart).empty() && trimBlanks(rangeEnd).empty();
    return trimBlanks(value).empty();
}

bool filterableType(TFieldType type) { return classOf(type) != ValueClass::None; }

bool isTextField(TFieldType type) { return dataset::IsTextType(type); }

std::string quoteText(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    out.push_back('\'');
    return out;
}

std::string quoteFieldName(std::string_view name) {
    if (name.find(']') == std::string_view::npos) return "[" + std::string(name) + "]";
    std::string out = "`";
    for (char c : name) {
        if (c == '`' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('`');
    return out;
}

std::string criterionCondition(const FilterCriterion& criterion) {
    if (criterion.empty()) return {};
    const std::string_view label =
        criterion.fieldLabel.empty() ? criterion.fieldName : criterion.fieldLabel;
    const ValueClass c = classOf(criterion.fieldType);
    if (c == ValueClass::None) failInput("Поле не может участвовать в отборе", label);
    const std::string f = quoteFieldName(criterion.fieldName);
    return criterion.byRange ? rangeCondition(f, c, criterion, label)
                             : valueCondition(f, c, criterion, label);
}

std::string buildFilterText(const std::vector<FilterCriterion>& criteria, bool nonMatching) {
    std::vector<std::string> conditions;
    for (const FilterCriterion& criterion : criteria) {
        std::string condition = criterionCondition(criterion);
        if (!condition.empty()) conditions.push_back(std::move(condition));
    }
    if (conditions.empty()) return {};
    std::string text;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        if (i) text += " AND ";
        text += conditions[i];
    }
    return nonMatching ? "NOT (" + text + ")" : text;
}

}  // namespace kvarnis::widgets::dialogs
