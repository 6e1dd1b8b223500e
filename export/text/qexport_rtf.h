#pragma once
// TQExport3RTF: a Rich Text Format document holding the records as one
// table. The program writes the same document under an ".rtf" name for
// "RTF" and under a ".doc" name for "MS Word".
//
// Layout (each line + CR LF unless stated; TQRTFWriter gives the header,
// tables and style words):
//   {\rtf1\ansi\ansicpg1251\deff0\deftab720
//   font table (0 = caption font, 1 = data font), colour table (0 = black)
//   \f<data font>\fs<size×2>
//   \paperw11906\paperh16838      or  \landscape\paperw16838\paperh11906 (A4 in twips)
//   with Header lines:  {<align><background>[ ]
//                       {<highlight><font words> <line>}      per line,
//                       \par                                  each followed by this
//                       }
//   \par
//   \trowd\trql\trgaph0\trleft36 then per column
//     \clbrdrl\brdrth \clbrdrr\brdrth \clbrdrt\brdrth \clbrdrb\brdrth\cellx<right edge>
//     (edges from 36, each column adding width × X × 15 + 10 twips: width in
//     characters, X the display width in pixels of "X" in the caption font)
//   with AllowCaptions: \f<caption font>\fs<size×2>
//     then one line: per column
//     \pard\intbl\li30\ri30<background><align>{<highlight><font words> <caption>}\cell
//     and \row at its end
//   \f<data font>\fs<size×2>       (the before-export step, after the captions)
//   per record one line: per column
//     \pard\intbl\li30\ri30<background><highlight><align>{<font words> <value>}\cell
//     and \row at its end
//   \pard
//   with Footer lines: \par, then a group as for the Header
//   }                              (no line end)
//
// Texts -- values, captions, Header and Footer lines -- go through EscapeRtf
// ("\", "{", "}" escaped, ANSI characters from 0x80 as \'hh in the code page
// the header names), and in values every line break (CR LF, or a lone CR or
// LF) becomes " \par ". Caption alignment: CaptionAligns' entry for the field
// ("C" \qc, "R" \qr, other \ql), else CaptionStyle's (\ql for left and fill).
// Value alignment follows the column (ColumnsAlign, else by type). The data
// style of a cell is the strip style of its column (stCol) or of the record
// counter (stRow) when strip styles exist, else DataStyle; the OnGet...Style
// events may change a copy of each style before it is used.

#include <functional>

#include "export/engine/qexport_text.h"
#include "export/text/rtf_style.h"
#include "export/text/rtf_writer.h"

namespace kvarnis::qexport {

class TQExport3RTF : public TQExport3FormatText {
  public:
    TRTFOptions Options;

    std::function<void(TrtfStyle& style)> OnGetHeaderStyle;
    std::function<void(int column, TrtfStyle& style)> OnGetCaptionStyle;
    std::function<void(int recordNo, int column, TrtfStyle& style)> OnGetDataStyle;
    std::function<void(TrtfStyle& style)> OnGetFooterStyle;

  protected:
    std::unique_ptr<TQExportWriter> CreateWriter(std::iostream& stream) override;
    void BeginExport() override;
    void BeforeExport() override;
    void EndExport() override;
    void WriteCaptionRow() override;
    void WriteDataRow() override;
    std::string GetSpecialCharacters() const override { return "\\{}"; }
    std::string EscapeText(std::string_view text) const override { return EscapeRtf(text); }
    bool UsesColumnsAlign() const override { return true; }

  private:
    TQRTFWriter& Rtf() { return static_cast<TQRTFWriter&>(Writer()); }
    void WriteGroup(const std::vector<std::string>& lines, TrtfStyle style);
    TrtfStyle DataStyleFor(int column) const;
};

}  // namespace kvarnis::qexport
