/*
 * Writes the RTF head and hands out font and colour numbers for style words, adding entries to
 * tables that already stand in the output. BeginDocument sets up both tables and remembers where
 * each ends; it has to run first, because FontIndex and ColorIndex insert at those offsets. The
 * lists in memory, the written tables and the two offsets must stay in step. The functions that
 * build style words can therefore rewrite the stream, although they look like plain formatting.
 */
#include "export/text/rtf_writer.h"

#include <iostream>
#include <new>

#include "export/engine/export_error.h"
#include "platform/os/code_page.h"

namespace kvarnis::qexport {

namespace {

std::string fontEntry(int number, const std::string& name) {
    return "{\\f" + std::to_string(number) + "\\fnil " + name + ";}\r\n";
}

// The components are bytes, but to_string takes them as integers, so 255 is written as digits.
std::string colorEntry(TrtfColor c) {
    return "\\red" + std::to_string(c.Red) + "\\green" + std::to_string(c.Green) + "\\blue" +
           std::to_string(c.Blue) + ";\r\n";
}

}  // namespace

int TQRTFWriter::AnsiCodePageNumber() {
    const std::string& name = os::ansiCodePage();
    for (const char* prefix : {"windows-", "cp"}) {
        const std::string p(prefix);
        // Something must follow the prefix and be digits only, so stoi never sees an empty or
        // mixed text: "cp866" gives 866, while "cp" and "cp1251x" give 0.
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0 &&
            name.find_first_not_of("0123456789", p.size()) == std::string::npos)
            return std::stoi(name.substr(p.size()));
    }
    return 0;
}

void TQRTFWriter::BeginDocument(const std::string& firstFont, const std::string& secondFont) {
    std::string head = "{\\rtf1\\ansi";
    if (const int cp = AnsiCodePageNumber()) head += "\\ansicpg" + std::to_string(cp);
    WriteLn(head + "\\deff0\\deftab720");
    WriteLn("{\\fonttbl");
    fonts_ = {firstFont, secondFont};
    Write(fontEntry(0, firstFont));
    Write(fontEntry(1, secondFont));
    // Taken before the closing brace is written, so later entries land inside the table.
    fontTableEnd_ = Stream().tellp();
    WriteLn("}");
    WriteLn("{\\colortbl");
    colors_ = {clrBlack};
    Write(colorEntry(clrBlack));
    colorTableEnd_ = Stream().tellp();
    WriteLn("}");
}

// Reads everything from the offset on into memory, then writes the new text and that tail after
// it. With the offset at 80, an end at 500 and 25 new bytes, 420 bytes move to 105. Writing stops
// at the new end, so the next Write appends as usual.
void TQRTFWriter::Insert(std::streamoff at, const std::string& text) {
    std::iostream& s = Stream();
    s.flush();
    s.seekg(0, std::ios::end);
    const std::streamoff end = s.tellg();
    std::string tail;
    try {
        tail.resize(static_cast<std::size_t>(end - at));
    } catch (const std::bad_alloc&) {
        throw EQExportError(std::string(messages::kBufferFailed));
    }
    s.seekg(at);
    s.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    // A short read stops here, before any of the output is overwritten.
    if (!s) throw EQExportError(std::string(messages::kWriteFailed));
    s.seekp(at);
    Write(text);
    Write(tail);
}

int TQRTFWriter::FontIndex(const std::string& name) {
    // Names match regardless of case, so "arial" finds "Arial"; the first match wins.
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (os::ansiEqualIgnoringCase(fonts_[i], name) && fonts_[i].size() == name.size())
            return static_cast<int>(i);
    const int number = static_cast<int>(fonts_.size());
    const std::string entry = fontEntry(number, name);
    Insert(fontTableEnd_, entry);
    // Remembered only after Insert returns, so a throw leaves no font in memory whose insertion
    // failed.
    fonts_.push_back(name);
    const auto grown = static_cast<std::streamoff>(entry.size());
    fontTableEnd_ += grown;
    // The colour table stands behind the font table, so both ends move: the entry for "Courier
    // New" as font 2 adds 25 bytes to each. A new colour moves only the colour end.
    colorTableEnd_ += grown;
    return number;
}

int TQRTFWriter::ColorIndex(TrtfColor color) {
    for (std::size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i] == color) return static_cast<int>(i);
    const int number = static_cast<int>(colors_.size());
    const std::string entry = colorEntry(color);
    Insert(colorTableEnd_, entry);
    colors_.push_back(color);
    colorTableEnd_ += static_cast<std::streamoff>(entry.size());
    return number;
}

std::string TQRTFWriter::FontSizeWords(const TrtfFont& font) {
    // \fs counts half points, so size 10 becomes \fs20.
    return "\\f" + std::to_string(FontIndex(font.Name)) + "\\fs" + std::to_string(font.Size * 2);
}

std::string TQRTFWriter::FontWords(const TrtfFont& font) {
    std::string out = FontSizeWords(font) + "\\cf" + std::to_string(ColorIndex(font.Color));
    if (font.Bold) out += "\\b";
    if (font.Italic) out += "\\i";
    if (font.Underline) out += "\\ul";
    if (font.StrikeOut) out += "\\strike";
    return out;
}

const char* TQRTFWriter::AlignWord(TrtfTextAlignment alignment) {
    switch (alignment) {
        case talRight: return "\\qr";
        case talCenter: return "\\qc";
        case talFill: return "\\qj";
        default: return "\\ql";
    }
}

std::string TQRTFWriter::BackgroundWord(const TrtfStyle& style) {
    // Returns before ColorIndex is asked, so a colour that is switched off adds no table entry.
    // HighlightWord does the same.
    if (!style.AllowBackground) return {};
    return "\\cbpat" + std::to_string(ColorIndex(style.BackgroundColor));
}

std::string TQRTFWriter::HighlightWord(const TrtfStyle& style) {
    if (!style.AllowHighlight) return {};
    return "\\highlight" + std::to_string(ColorIndex(style.HighlightColor));
}

// Line breaks pass through unchanged; callers that need paragraph marks add them afterwards.
std::string EscapeRtf(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 are negative and would fail the range test below.
        // As unsigned, 0xCE splits into 12 and 14 and becomes \'ce.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += ch;
        } else if (c >= 0x80) {
            out += "\\'";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace kvarnis::qexport
