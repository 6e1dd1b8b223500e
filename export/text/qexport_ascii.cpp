#include "export/text/qexport_ascii.h"

#include "platform/os/regional_settings.h"

namespace kvarnis::qexport {

TQExport3ASCII::TQExport3ASCII() : CSVComma(os::regionalSettings().listSeparator) {}

void TQExport3ASCII::BeginExport() {
    if (ExportType != etTXT && ExportType != etCSV)
        throw EQExportError("Формат экспорта DIF и SYLK не поддерживается");
    TQExport3FormatText::BeginExport();
    for (const std::string& line : Header) Writer().WriteLn(line);
}

void TQExport3ASCII::EndExport() {
    for (const std::string& line : Footer)
        Writer().WriteLn(ExportType == etCSV ? line + CSVComma : line);
    TQExport3FormatText::EndExport();
}

std::string TQExport3ASCII::Quoted(const std::string& text) const {
    if (!CSVQuoteStrings || CSVQuote == '\0') return text;
    std::string out(1, CSVQuote);
    for (const char c : text) {
        out += c;
        if (c == CSVQuote) out += c;
    }
    return out + CSVQuote;
}

std::string TQExport3ASCII::RowLine(const std::vector<std::string>& texts) const {
    std::string line;
    if (ExportType == etCSV) {
        for (const std::string& t : texts) line += Quoted(t) + CSVComma;
        if (!line.empty()) line.pop_back();
        return line;
    }
    const std::string spacing(static_cast<std::size_t>(TXTSpacing > 0 ? TXTSpacing : 0), ' ');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TQExportColumn& c = Columns()[static_cast<int>(i)];
        line += TQExportWriter::PadString(texts[i], c.ColAlign, c.Width) + spacing;
    }
    return line;
}

void TQExport3ASCII::WriteCaptionRow() {
    std::vector<std::string> texts;
    for (int i = 0; i < Columns().Count(); ++i) texts.push_back(GetColCaption(i));
    Writer().WriteLn(RowLine(texts));
}

void TQExport3ASCII::WriteDataRow() {
    std::vector<std::string> texts;
    for (int i = 0; i < Row().Count(); ++i) texts.push_back(GetColData(i));
    Writer().WriteLn(RowLine(texts));
}

}  // namespace kvarnis::qexport
