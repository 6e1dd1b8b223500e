#include "platform/widgets/dialogs/smart_value.h"

#include "platform/os/code_page.h"
#include "platform/widgets/dialogs/filter_input_error.h"
#include "platform/widgets/dialogs/value_input.h"

namespace kvarnis::widgets::dialogs {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isOperatorChar(char c) { return c == '<' || c == '>' || c == '='; }

// One blank-separated word of the value text: [begin, end) of the text.
struct Word {
    std::size_t begin = 0, end = 0;
    bool quoted = false;  // [operator] "..." closed right before a blank or the end
};

// End of a quoted run that opens at `open`, just after its closing quote;
// npos when the run is not closed.
std::size_t quotedRunEnd(std::string_view text, std::size_t open) {
    for (std::size_t k = open + 1; k < text.size(); ++k) {
        if (text[k] != '"') continue;
        if (k + 1 < text.size() && text[k + 1] == '"') {
            ++k;
            continue;
        }
        return k + 1;
    }
    return std::string_view::npos;
}

std::vector<Word> splitWords(std::string_view text) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        Word w;
        w.begin = i;
        std::size_t j = i;
        while (j < text.size() && isOperatorChar(text[j])) ++j;
        if (j < text.size() && text[j] == '"') {
            const std::size_t end = quotedRunEnd(text, j);
            if (end != std::string_view::npos && (end == text.size() || isBlank(text[end]))) {
                w.end = end;
                w.quoted = true;
                words.push_back(w);
                i = end;
                continue;
            }
        }
        while (i < text.size() && !isBlank(text[i])) ++i;
        w.end = i;
        words.push_back(w);
    }
    return words;
}

bool isOperatorOnly(std::string_view text, const Word& w) {
    for (std::size_t i = w.begin; i < w.end; ++i)
        if (!isOperatorChar(text[i])) return false;
    return true;
}

bool isWord(std::string_view text, const Word& w, std::string_view upperWord) {
    return !w.quoted && os::utf8UpperCase(text.substr(w.begin, w.end - w.begin)) == upperWord;
}

CompareOp takeOperator(std::string_view& text) {
    struct Entry {
        std::string_view symbol;
        CompareOp op;
    };
    // Two-character operators first.
    static constexpr Entry kOperators[] = {
        {">=", CompareOp::GreaterOrEqual}, {"<=", CompareOp::LessOrEqual},
        {"<>", CompareOp::NotEqual},       {">", CompareOp::Greater},
        {"<", CompareOp::Less},            {"=", CompareOp::Equal},
    };
    for (const Entry& e : kOperators) {
        if (text.substr(0, e.symbol.size()) == e.symbol) {
            text.remove_prefix(e.symbol.size());
            return e.op;
        }
    }
    return CompareOp::None;
}

std::string unquote(std::string_view quoted) {
    std::string out;
    for (std::size_t k = 1; k + 1 < quoted.size(); ++k) {
        out.push_back(quoted[k]);
        if (quoted[k] == '"') ++k;  // the second of a doubled quote
    }
    return out;
}

SmartTerm makeTerm(std::string_view text, bool quoted, std::string_view fieldLabel) {
    SmartTerm term;
    term.op = takeOperator(text);
    text = trimBlanks(text);
    if (quoted && !text.empty() && text.front() == '"') {
        term.literal = true;
        term.value = unquote(text);
        // "" is an empty text, and an empty text is an empty field.
        term.null = term.value.empty();
        return term;
    }
    if (text.empty())
        failInput("После " + quotedForMessage(operatorText(term.op)) + " не указано значение",
                  fieldLabel);
    if (os::utf8UpperCase(text) == "NULL") {
        term.null = true;
        return term;
    }
    term.value = std::string(text);
    return term;
}

}  // namespace

std::string_view operatorText(CompareOp op) {
    switch (op) {
        case CompareOp::None: return "";
        case CompareOp::Equal: return "=";
        case CompareOp::NotEqual: return "<>";
        case CompareOp::Greater: return ">";
        case CompareOp::GreaterOrEqual: return ">=";
        case CompareOp::Less: return "<";
        case CompareOp::LessOrEqual: return "<=";
    }
    return "";
}

SmartCondition parseSmartValue(std::string_view text, std::string_view fieldLabel) {
    const std::vector<Word> words = splitWords(text);
    SmartCondition condition(1);
    std::size_t termStart = 0;  // index of the term's first word
    auto closeTerm = [&](std::size_t termEnd) {
        if (termEnd == termStart) return;
        const Word& first = words[termStart];
        const Word& last = words[termEnd - 1];
        const std::size_t count = termEnd - termStart;
        // One quoted word, or an operator standing alone before one ("= \"a b\"").
        const bool quoted = last.quoted && (count == 1 || (count == 2 && isOperatorOnly(text, first)));
        condition.back().push_back(
            makeTerm(text.substr(first.begin, last.end - first.begin), quoted, fieldLabel));
    };
    for (std::size_t k = 0; k < words.size(); ++k) {
        const bool isOr = isWord(text, words[k], "OR");
        if (!isOr && !isWord(text, words[k], "AND")) continue;
        closeTerm(k);
        termStart = k + 1;
        if (isOr && !condition.back().empty()) condition.emplace_back();
    }
    closeTerm(words.size());
    if (condition.back().empty()) condition.pop_back();
    return condition;
}

}  // namespace kvarnis::widgets::dialogs
