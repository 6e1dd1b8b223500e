#pragma once
// TQRTFWriter: the RTF writer's output side. It writes the document header
// and keeps the font and colour tables that stand at the top of the
// document complete: a font or colour first used after the tables were
// written is appended to its table in memory and its entry inserted into the
// written output at the end of that table (the rest of the output moves back
// by the entry's length), so the stream must be seekable and readable.
//
// Document header, each line + CR LF:
//   {\rtf1\ansi\ansicpg<code page>\deff0\deftab720
//   {\fonttbl
//   {\f<n>\fnil <font name>;}          one per font, numbered from 0
//   }
//   {\colortbl
//   \red<r>\green<g>\blue<b>;          one per colour, numbered from 0 (black first)
//   }
// \ansicpg names the ANSI code page the 8-bit characters are written in
// (\'hh escapes, see EscapeRtf), so that readers decode Cyrillic right on
// any desktop; it is left out for a code page without a Windows number.
//
// Style words: font "\f<n>\fs<size × 2>" then colour "\cf<n>" then "\b",
// "\i", "\ul", "\strike" for the emphasis; alignment "\ql" "\qr" "\qc" "\qj";
// background "\cbpat<n>" when allowed; highlight "\highlight<n>" when allowed.

#include <string>
#include <vector>

#include "export/engine/export_writer.h"
#include "export/text/rtf_style.h"

namespace kvarnis::qexport {

class TQRTFWriter : public TQExportWriter {
  public:
    using TQExportWriter::TQExportWriter;

    // Writes the header with the two first fonts (numbers 0 and 1) and black.
    void BeginDocument(const std::string& firstFont, const std::string& secondFont);

    // Table numbers; a new entry is inserted into the written table.
    int FontIndex(const std::string& name);
    int ColorIndex(TrtfColor color);

    // "\f<n>\fs<s>\cf<n>" and the emphasis words.
    std::string FontWords(const TrtfFont& font);
    // "\f<n>\fs<s>" alone.
    std::string FontSizeWords(const TrtfFont& font);
    static const char* AlignWord(TrtfTextAlignment alignment);
    std::string BackgroundWord(const TrtfStyle& style);
    std::string HighlightWord(const TrtfStyle& style);

    // The Windows number of the ANSI code page ("windows-1251" -> 1251); 0 for none.
    static int AnsiCodePageNumber();

  private:
    void Insert(std::streamoff at, const std::string& text);

    std::vector<std::string> fonts_;
    std::vector<TrtfColor> colors_;
    std::streamoff fontTableEnd_ = 0;   // where the "}" closing the font table stands
    std::streamoff colorTableEnd_ = 0;  // likewise for the colour table
};

// The escape of RTF text: "\" -> "\\", "{" -> "\{", "}" -> "\}", and every
// byte from 0x80 (a character of the ANSI code page) -> "\'hh".
std::string EscapeRtf(std::string_view text);

}  // namespace kvarnis::qexport
