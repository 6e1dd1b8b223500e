// The fixed-width measure for tests and the line breaking every layout uses.

#include "platform/report/layout/text_measure.h"

namespace kvarnis::report {
namespace {

// Byte length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::size_t nextChar(std::string_view s, std::size_t i) {
    const std::size_t n = i + sequenceLength(static_cast<unsigned char>(s[i]));
    return n > s.size() ? s.size() : n;
}

constexpr double kEpsilon = 1e-6;

// Cuts `word` into pieces no wider than `width` (at least one character each).
void cutWord(TextMeasure& m, const ReportFont& font, std::string_view word, double width,
             std::vector<std::string>& out, std::string& rest) {
    while (!word.empty()) {
        std::size_t end = nextChar(word, 0);
        while (end < word.size()) {
            const std::size_t next = nextChar(word, end);
            if (m.textWidth(font, word.substr(0, next)) > width + kEpsilon) break;
            end = next;
        }
        if (end == word.size()) {
            rest.assign(word);
            return;
        }
        out.emplace_back(word.substr(0, end));
        word.remove_prefix(end);
    }
    rest.clear();
}

void breakParagraph(TextMeasure& m, const ReportFont& font, std::string_view para, double width,
                    std::vector<std::string>& out) {
    if (m.textWidth(font, para) <= width + kEpsilon) {
        out.emplace_back(para);
        return;
    }
    std::string line;
    std::size_t pos = 0;
    while (pos <= para.size()) {
        std::size_t space = para.find(' ', pos);
        if (space == std::string_view::npos) space = para.size();
        const std::string_view word = para.substr(pos, space - pos);
        pos = space + 1;
        if (word.empty() && space < para.size()) continue;  // runs of spaces
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (m.textWidth(font, candidate) <= width + kEpsilon) {
            line = std::move(candidate);
        } else {
            if (!line.empty()) out.push_back(std::move(line));
            line.clear();
            if (m.textWidth(font, word) <= width + kEpsilon) line.assign(word);
            else cutWord(m, font, word, width, out, line);
        }
        if (space >= para.size()) break;
    }
    if (!line.empty()) out.push_back(std::move(line));
}

}  // namespace

double FixedTextMeasure::textWidth(const ReportFont& font, std::string_view utf8) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size(); i = nextChar(utf8, i)) ++chars;
    return static_cast<double>(chars) * charWidth_ * font.size / 10.0;
}

std::vector<std::string> breakLines(TextMeasure& measure, const ReportFont& font, std::string_view text,
                                    double width, bool wordWrap) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t pos = 0;
    while (true) {
        std::size_t nl = text.find('\n', pos);
        std::string_view para = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (!wordWrap || para.empty()) lines.emplace_back(para);
        else breakParagraph(measure, font, para, width, lines);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return lines;
}

}  // namespace kvarnis::report
