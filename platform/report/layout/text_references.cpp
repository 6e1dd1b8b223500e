// Splitting of template texts into literals and [references], and their
// evaluation. A reference's content is tried as a built-in variable, then as
// a field name, then as an expression of the engine's filter language bound
// to the dataset's fields; a plain name that is none of these is an unknown
// field.

#include "platform/report/layout/text_references.h"

#include <cctype>

#include "platform/dataset/dataset.h"
#include "platform/os/code_page.h"
#include "platform/report/layout/dataset_record_source.h"
#include "platform/report/report_error.h"

namespace kvarnis::report {
namespace {

// Finds the "]" that closes the "[" at `open`: brackets nest, quoted strings
// of an expression are skipped. npos when it is not closed.
std::size_t closingBracket(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = text.find(c, i + 1);
            if (end == std::string::npos) return std::string::npos;
            i = end;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (--depth == 0) return i;
        }
    }
    return std::string::npos;
}

// A bare name: letters (any script), digits, "_", "#", "." and spaces only.
bool isPlainName(const std::string& s) {
    for (unsigned char c : s)
        if (!(c >= 0x80 || std::isalnum(c) || c == '_' || c == ' ' || c == '#' || c == '.')) return false;
    return !s.empty();
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

CompiledText CompiledText::compile(const std::string& text, const dataset::TDataSet& data,
                                   const DataSetRecordSource& source, const std::string& where) {
    CompiledText out;
    auto addLiteral = [&](std::string s) {
        if (s.empty()) return;
        if (!out.parts_.empty() && out.parts_.back().kind == PartKind::Literal) out.parts_.back().literal += s;
        else out.parts_.push_back(Part{PartKind::Literal, std::move(s), nullptr, nullptr});
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('[', pos);
        if (open == std::string::npos) {
            addLiteral(text.substr(pos));
            break;
        }
        addLiteral(text.substr(pos, open - pos));
        const std::size_t close = closingBracket(text, open);
        if (close == std::string::npos)
            throw ReportTemplateError(where + ": незакрытая скобка «[» в тексте «" + text + "»");
        const std::string content = trimmed(text.substr(open + 1, close - open - 1));
        pos = close + 1;
        Part part;
        const std::string upper = os::utf8UpperCase(content);
        if (upper == "PAGE#") {
            part.kind = PartKind::PageNumber;
        } else if (upper == "TOTALPAGES") {
            part.kind = PartKind::TotalPages;
            out.hasTotalPages_ = true;
        } else if (upper == "DATE") {
            part.kind = PartKind::Date;
        } else if (upper == "SUBDIVISION") {
            part.kind = PartKind::Subdivision;
        } else if (const dataset::TField* field = data.FindField(os::utf8ToAnsi(content))) {
            part.kind = PartKind::Field;
            part.field = field;
        } else if (isPlainName(content)) {
            throw ReportTemplateError(where + ": неизвестное поле «" + content + "»");
        } else {
            part.kind = PartKind::Expression;
            part.expression = std::make_unique<engine::TABSExpression>();
            try {
                part.expression->ParseValue(os::utf8ToAnsi(content), &source);
            } catch (const std::exception& e) {
                throw ReportTemplateError(where + ": ошибка в выражении «" + content + "»: " +
                                          os::ansiToUtf8(e.what()));
            }
        }
        if (part.kind != PartKind::Date && part.kind != PartKind::Subdivision &&
            part.kind != PartKind::TotalPages)
            out.constant_ = false;
        out.parts_.push_back(std::move(part));
    }
    return out;
}

std::string CompiledText::evaluate(const TextContext& context) const {
    std::string result;
    for (const Part& part : parts_) {
        switch (part.kind) {
            case PartKind::Literal: result += part.literal; break;
            case PartKind::Field: result += os::ansiToUtf8(part.field->DisplayText()); break;
            case PartKind::PageNumber: result += std::to_string(context.pageNumber); break;
            case PartKind::TotalPages: result += kTotalPagesMarker; break;
            case PartKind::Date: result += context.date; break;
            case PartKind::Subdivision: result += context.subdivision; break;
            case PartKind::Expression: {
                const engine::TABSVariant& v = part.expression->Evaluate();
                if (!v.IsNull()) result += os::ansiToUtf8(v.AsString());
                break;
            }
        }
    }
    return result;
}

}  // namespace kvarnis::report
