/*
 * Turns records into one RTF table, building each row as a string and sending it to the
 * TQRTFWriter behind Rtf(). BeginExport writes the document head, the Header group and a single
 * row definition that all later rows share; caption and data rows follow, and EndExport leaves the
 * table, adds the Footer group and closes the document. Asking the writer for style words can add
 * fonts or colours to tables already in the output, so BeginDocument must run before any such
 * call. Table numbers never change once given, so words held in a half-built row stay valid.
 */
#include "export/text/qexport_rtf.h"

#include <cctype>

namespace kvarnis::qexport {

namespace {

// Every line break of a value as an RTF paragraph mark.
std::string withParagraphs(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // CR LF counts as one break: "a\r\nb" gives one mark, while "a\n\rb" gives two.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += " \\par ";
        } else {
            out += text[i];
        }
    }
    return out;
}

const char* columnAlignWord(TQExportColAlign a) {
    switch (a) {
        case ecaCenter: return "\\qc";
        case ecaRight: return "\\qr";
        default: return "\\ql";
    }
}

TextFont measureFont(const TrtfFont& f) {
    TextFont t;
    t.Name = f.Name;
    t.Size = f.Size;
    t.Bold = f.Bold;
    t.Italic = f.Italic;
    return t;
}

}  // namespace

// Rtf() casts the writer to TQRTFWriter without a check, so this must return that class or one
// derived from it.
std::unique_ptr<TQExportWriter> TQExport3RTF::CreateWriter(std::iostream& stream) {
    return std::make_unique<TQRTFWriter>(this, stream);
}

// The braces confine alignment and background to these lines. Each \par stands inside the group so
// that its paragraph takes that alignment.
void TQExport3RTF::WriteGroup(const std::vector<std::string>& lines, TrtfStyle style) {
    TQRTFWriter& w = Rtf();
    const std::string background = w.BackgroundWord(style);
    w.WriteLn("{" + std::string(TQRTFWriter::AlignWord(style.Alignment)) + background +
              (background.empty() ? "" : " "));
    for (const std::string& line : lines) {
        w.WriteLn("{" + w.HighlightWord(style) + w.FontWords(style.Font) + " " + EscapeRtf(line) + "}");
        w.WriteLn("\\par");
    }
    w.WriteLn("}");
}

void TQExport3RTF::BeginExport() {
    TQExport3FormatText::BeginExport();
    TQRTFWriter& w = Rtf();
    // The caption font is number 0 and the data font 1, even when both have the same name; lookups
    // then find 0 for both.
    w.BeginDocument(Options.CaptionStyle.Font.Name, Options.DataStyle.Font.Name);
    w.WriteLn(w.FontSizeWords(Options.DataStyle.Font));
    if (Options.PageOrientation == poLandscape)
        w.WriteLn("\\landscape\\paperw16838\\paperh11906");
    else
        w.WriteLn("\\paperw11906\\paperh16838");
    if (!Header.empty()) {
        TrtfStyle style = Options.HeaderStyle;
        if (OnGetHeaderStyle) OnGetHeaderStyle(style);
        WriteGroup(Header, style);
    }
    w.WriteLn("\\par");

    const int x = MeasureInUse().TextWidth("X", measureFont(Options.CaptionStyle.Font));
    std::string row = "\\trowd\\trql\\trgaph0\\trleft36";
    long edge = 36;
    for (const TQExportColumn& c : Columns()) {
        // Each \cellx is a distance from the left, not a width, so the edge accumulates. A pixel
        // counts as 15 twips (1440 per inch at 96 pixels): with X 7 pixels wide, columns of 10 and
        // 4 characters end at 36 + 1050 + 10 = 1096 and 1096 + 420 + 10 = 1526.
        edge += static_cast<long>(c.Width) * x * 15 + 10;
        row += "\\clbrdrl\\brdrth \\clbrdrr\\brdrth \\clbrdrt\\brdrth \\clbrdrb\\brdrth\\cellx" +
               std::to_string(edge);
    }
    w.WriteLn(row);
}

void TQExport3RTF::BeforeExport() { Rtf().WriteLn(Rtf().FontSizeWords(Options.DataStyle.Font)); }

void TQExport3RTF::WriteCaptionRow() {
    TQRTFWriter& w = Rtf();
    w.WriteLn(w.FontSizeWords(Options.CaptionStyle.Font));
    std::string line;
    for (int i = 0; i < Columns().Count(); ++i) {
        TrtfStyle style = Options.CaptionStyle;
        if (OnGetCaptionStyle) OnGetCaptionStyle(i, style);
        const char* align = style.Alignment == talRight    ? "\\qr"
                            : style.Alignment == talCenter ? "\\qc"
                                                           : "\\ql";
        // Applied after the event, so an entry here also overrides an alignment the event has set.
        // Case does not matter and only the first letter counts: "right" gives \qr, an empty entry
        // \ql.
        if (auto entry = Options.CaptionAligns.Value(Columns()[i].Name)) {
            const char letter = entry->empty() ? 'L' : static_cast<char>(std::toupper(
                                                           static_cast<unsigned char>((*entry)[0])));
            align = letter == 'C' ? "\\qc" : letter == 'R' ? "\\qr" : "\\ql";
        }
        line += "\\pard\\intbl\\li30\\ri30" + w.BackgroundWord(style) + align + "{" +
                w.HighlightWord(style) + w.FontWords(style.Font) + " " + EscapeRtf(GetColCaption(i)) +
                "}\\cell";
    }
    w.WriteLn(line + "\\row");
}

// The empty check also guards the remainder against a zero divisor. Strips repeat: with three of
// them, the fourth record (counter 3) takes strip 3 % 3 = 0. With stNone the strips are ignored.
TrtfStyle TQExport3RTF::DataStyleFor(int column) const {
    const auto& strips = Options.StripStyles;
    if (!strips.empty() && Options.StripType == stCol)
        return strips[static_cast<std::size_t>(column) % strips.size()];
    if (!strips.empty() && Options.StripType == stRow)
        return strips[static_cast<std::size_t>(RecordCounter()) % strips.size()];
    return Options.DataStyle;
}

void TQExport3RTF::WriteDataRow() {
    TQRTFWriter& w = Rtf();
    std::string line;
    for (int i = 0; i < Row().Count(); ++i) {
        TrtfStyle style = DataStyleFor(i);
        // The event gets a record number counted from 1 but a column position counted from 0.
        if (OnGetDataStyle) OnGetDataStyle(RecordCounter() + 1, i, style);
        const TQExportColumn& c = Columns()[Row()[i].ColumnIndex];
        // Alignment comes from the column, so a change the event makes to style.Alignment has no
        // effect. GetColData returns text already escaped; the paragraph marks must come after
        // that, or their backslashes would be escaped too.
        line += "\\pard\\intbl\\li30\\ri30" + w.BackgroundWord(style) + w.HighlightWord(style) +
                columnAlignWord(c.ColAlign) + "{" + w.FontWords(style.Font) + " " +
                withParagraphs(GetColData(i)) + "}\\cell";
    }
    w.WriteLn(line + "\\row");
}

void TQExport3RTF::EndExport() {
    TQRTFWriter& w = Rtf();
    // Resets the paragraph settings, \intbl among them, so that what follows stands outside the
    // table.
    w.WriteLn("\\pard");
    if (!Footer.empty()) {
        w.WriteLn("\\par");
        TrtfStyle style = Options.FooterStyle;
        if (OnGetFooterStyle) OnGetFooterStyle(style);
        WriteGroup(Footer, style);
    }
    // Closes the brace BeginDocument opened, so it must follow everything else, the Footer group
    // included.
    w.Write("}");
    TQExport3FormatText::EndExport();
}

}  // namespace kvarnis::qexport
