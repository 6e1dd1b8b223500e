#pragma once
// The RTF writer's styles: a font with its colour and emphasis, a background
// and a highlight colour each with its switch, and the paragraph alignment;
// and the options of a run (four base styles, strip styles, caption
// alignments, page orientation). Font names are ANSI.

#include <cstdint>
#include <string>
#include <vector>

#include "export/engine/name_value_list.h"

namespace kvarnis::qexport {

struct TrtfColor {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    friend bool operator==(TrtfColor, TrtfColor) = default;
};
inline constexpr TrtfColor clrBlack{0, 0, 0};
inline constexpr TrtfColor clrWhite{255, 255, 255};

enum TrtfTextAlignment { talLeft, talRight, talCenter, talFill };

struct TrtfFont {
    std::string Name = "Arial";
    int Size = 10;  // points
    TrtfColor Color = clrBlack;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};

struct TrtfStyle {
    TrtfFont Font;
    TrtfColor BackgroundColor = clrWhite;
    TrtfColor HighlightColor = clrWhite;
    bool AllowBackground = true;
    bool AllowHighlight = false;
    TrtfTextAlignment Alignment = talLeft;
};

// The font a new header or footer style gets: the desktop's default font.
inline TrtfFont systemDefaultFont() {
    TrtfFont f;
    f.Name = "MS Sans Serif";
    f.Size = 8;
    return f;
}

enum TrtfStripType { stNone, stCol, stRow };
enum TrtfPageOrientation { poPortrait, poLandscape };

struct TRTFOptions {
    TRTFOptions() {
        CaptionStyle.Font.Bold = true;
        CaptionStyle.Alignment = talCenter;
        HeaderStyle.Font = systemDefaultFont();
        FooterStyle.Font = systemDefaultFont();
    }
    TrtfStyle DataStyle;
    TrtfStyle CaptionStyle;  // DataStyle, bold and centred
    TrtfStyle HeaderStyle;
    TrtfStyle FooterStyle;
    std::vector<TrtfStyle> StripStyles;
    TrtfStripType StripType = stNone;
    // Field name = "L", "C" or "R" (first letter counts).
    TNameValueList CaptionAligns;
    TrtfPageOrientation PageOrientation = poPortrait;
};

}  // namespace kvarnis::qexport
