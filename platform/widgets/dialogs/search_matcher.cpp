/*
 * Decides whether typed text fits a field, in two ways. locateValue() turns the text into one
 * typed value for the dataset's own search; SearchMatcher is built once per walk and tests the
 * current record on each matches() call. An exact match on a non-text field compares values;
 * everything else compares UTF-8 text, folded to upper case unless case counts.
 */
#include "platform/widgets/dialogs/search_matcher.h"

#include "platform/dataset/value_text.h"
#include "platform/os/code_page.h"
#include "platform/widgets/dialogs/value_input.h"

namespace kvarnis::widgets::dialogs {
namespace {

using namespace dataset;

bool isDateType(TFieldType type) {
    return type == ftDate || type == ftDateTime || type == ftTimeStamp;
}

bool isIntegerType(TFieldType type) {
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc ||
           type == ftLargeint;
}

bool isNumberType(TFieldType type) {
    return type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}

}  // namespace

std::optional<TFieldValue> locateValue(TFieldType type, std::string_view typed) {
    if (isTextField(type)) return TFieldValue(os::utf8ToAnsi(typed));
    if (isIntegerType(type)) {
        if (auto v = readInteger(typed)) return TFieldValue(*v);
        return std::nullopt;
    }
    if (isNumberType(type)) {
        if (auto v = readNumber(typed)) return TFieldValue(*v);
        return std::nullopt;
    }
    if (isDateType(type)) {
        const auto period = readDatePeriod(typed);
        // Only a whole date names one value; a month or a year is a period.
        double date = 0;
        // The length separates them: "1985" has four characters and is refused, while "05.03.1985"
        // has ten.
        if (!period || trimBlanks(typed).size() < 8 ||
            !TryEncodeDate(period->first.year, period->first.month, period->first.day, date))
            return std::nullopt;
        return TFieldValue(TDateTime{date});
    }
    if (type == ftBoolean) {
        if (auto b = readLogical(typed)) return TFieldValue(*b);
        return std::nullopt;
    }
    return std::nullopt;
}

// fold() reads caseSensitive_, so that member must be declared before typed_.
SearchMatcher::SearchMatcher(TFieldType type, std::string_view typed, MatchType match,
                             bool caseSensitive)
    : type_(type), match_(match), caseSensitive_(caseSensitive), typed_(fold(std::string(typed))) {
    if (match == MatchType::Exact && !isTextField(type)) value_ = locateValue(type, typed);
}

std::string SearchMatcher::fold(std::string text) const {
    return caseSensitive_ ? text : os::utf8UpperCase(text);
}

bool SearchMatcher::matches(const TField& field) const {
    if (field.IsNull()) return false;
    if (match_ == MatchType::Exact && !isTextField(type_)) {
        // The typed text did not read as this type, so no record matches.
        if (!value_) return false;
        if (value_->kind() == TFieldValue::Kind::Boolean) return field.AsBoolean() == value_->Boolean();
        // Only the day counts: a field holding 5 March 1985 14:30 equals a typed 5 March 1985.
        if (isDateType(type_)) {
            int y1, m1, d1, y2, m2, d2;
            DecodeDate(field.AsDateTime().value, y1, m1, d1);
            DecodeDate(value_->DateTime().value, y2, m2, d2);
            return y1 == y2 && m1 == m2 && d1 == d2;
        }
        return value_->IsNumeric() && field.AsFloat() == value_->Number();
    }
    const std::string text =
        fold(os::ansiToUtf8(isTextField(type_) ? field.AsString() : field.DisplayText()));
    switch (match_) {
        case MatchType::Exact:
            return text == typed_;
        case MatchType::FromStart:
            // A text shorter than typed_ compares unequal here, so "ив" is no match for a typed
            // "иван".
            return text.compare(0, typed_.size(), typed_) == 0;
        case MatchType::AnyPart:
            return text.find(typed_) != std::string::npos;
    }
    return false;
}

}  // namespace kvarnis::widgets::dialogs
