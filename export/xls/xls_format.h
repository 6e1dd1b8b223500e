#pragma once
// The spreadsheet writer's cell-format model: fonts, borders, fills,
// alignment, and the extension items a sheet may carry (hyperlinks, notes,
// extra cells, merged ranges). Texts are ANSI (the engine's code page).
//
// Enumerations whose order is the file format's own code are declared in that
// order, so a value's underlying number is what goes into the record.

#include <cstdint>
#include <string>
#include <vector>

namespace kvarnis::exportxls {

// Each colour stands for an index of the default 56-colour palette, which the
// writer stores unchanged (see globals_records.cpp).
enum class TxlsColor : std::uint8_t {
    clrBlack = 8, clrWhite = 9, clrRed = 10, clrBrightGreen = 11, clrBlue = 12, clrYellow = 13,
    clrPink = 14, clrTurquoise = 15, clrDarkRed = 16, clrGreen = 17, clrDarkBlue = 18,
    clrDarkYellow = 19, clrViolet = 20, clrTeal = 21, clrGray25Percent = 22, clrGray50Percent = 23,
    clrColor1 = 24, clrColor2, clrColor3, clrColor4, clrColor5, clrColor6, clrColor7, clrColor8,
    clrColor9, clrColor10, clrColor11, clrColor12, clrColor13, clrColor14, clrColor15,
    clrColor16 = 39,
    clrSkyBlue = 40, clrLightTurquoise = 41, clrLihtGreen = 42, clrLightYellow = 43, clrPaleBlue = 44,
    clrRose = 45, clrLavender = 46, clrTan = 47, clrLightBlue = 48, clrAqua = 49, clrLime = 50,
    clrGold = 51, clrLightOrange = 52, clrOrange = 53, clrBlueGray = 54, clrGray40Percent = 55,
    clrDarkTeal = 56, clrSeaGreen = 57, clrDarkGreen = 58, clrOliveGreen = 59, clrBrown = 60,
    clrPlum = 61, clrIndigo = 62, clrGray80Percent = 63,
};
inline unsigned paletteIndex(TxlsColor c) { return static_cast<unsigned>(c); }

enum class TxlsBorderStyle : std::uint8_t {
    bstNone, bstThin, bstMedium, bstDashed, bstDotted, bstThick, bstDouble, bstHair,
    bstMediumDashed, bstDashDot, bstMediumDashDot, bstDashDotDot, bstMediumDashDotDot,
    bstSlantedDashDot,
};
enum class TxlsPattern : std::uint8_t {
    ptNone, ptSolid, ptChess, ptWhiteSpots, ptBlackSpots, ptBoldHorizontal, ptBoldVertical,
    ptBoldDiagRight, ptBoldDiagLeft, ptBoldChess, ptRingMail, ptThinGorizontal, ptThinVertical,
    ptThinDiagLeft, ptThinDiagRight, ptCells, ptCrissCross, ptThinSpots, ptThinThinSpots,
};
enum class TxlsHorizontalAlignment : std::uint8_t { halGeneral, halLeft, halCenter, halRight, halFill };
enum class TxlsVerticalAlignment : std::uint8_t { valTop, valCenter, valBottom, valJustify };
enum class TxlsFontScript : std::uint8_t { fscNone, fscSuperscript, fscSubscript };
enum class TxlsFontUnderline : std::uint8_t {
    fulNone, fulSingle, fulDouble, fulSingleAccounting, fulDoubleAccounting,
};

struct TxlsFontStyles {
    bool bold = false, italic = false, strikeOut = false;
    bool operator==(const TxlsFontStyles&) const = default;
};

struct TxlsFont {
    int size = 10;   // points
    TxlsFontStyles style;
    TxlsColor color = TxlsColor::clrBlack;
    TxlsFontScript script = TxlsFontScript::fscNone;
    TxlsFontUnderline underline = TxlsFontUnderline::fulNone;
    std::uint8_t charset = 1;
    std::string name = "arial";
    // Fonts compare by every attribute; the name exactly.
    bool operator==(const TxlsFont&) const = default;
};

struct TxlsBorder {
    TxlsBorderStyle style = TxlsBorderStyle::bstNone;
    TxlsColor color = TxlsColor::clrBlack;
    bool hasLine() const { return style != TxlsBorderStyle::bstNone; }
    bool operator==(const TxlsBorder&) const = default;
};
struct TxlsBorders {
    TxlsBorder left, right, top, bottom, diagDown, diagUp;
    bool anyLine() const {
        return left.hasLine() || right.hasLine() || top.hasLine() || bottom.hasLine() ||
               diagDown.hasLine() || diagUp.hasLine();
    }
    bool operator==(const TxlsBorders&) const = default;
};
struct TxlsFill {
    TxlsColor background = TxlsColor::clrWhite;
    TxlsPattern pattern = TxlsPattern::ptNone;
    TxlsColor foreground = TxlsColor::clrBlack;
    bool operator==(const TxlsFill&) const = default;
};
struct TxlsAlignment {
    TxlsHorizontalAlignment horizontal = TxlsHorizontalAlignment::halGeneral;
    TxlsVerticalAlignment vertical = TxlsVerticalAlignment::valBottom;
    bool operator==(const TxlsAlignment&) const = default;
};

// A cell format as the user gives it.
struct TxlsFormat {
    TxlsFont font;
    TxlsBorders borders;
    TxlsFill fill;
    TxlsAlignment alignment;
    bool wrap = false;
    std::uint8_t rotation = 0;
    std::string fieldName;
};

// True for the format that the caption and aggregate rows let fall back to the
// workbook's default cell format: Arial 10 regular black, charset 1, no borders,
// white background without pattern, general bottom alignment, no wrap.
// The rotation is not looked at.
bool isDefaultFormat(const TxlsFormat& format);

// The caption row's default: the default format in a bold font.
TxlsFormat boldFormat();
// The hyperlinks' default: blue, single underline.
TxlsFormat hyperlinkFormat();

enum class TxlsAggregate : std::uint8_t { aggNone, aggSum, aggAvg, aggMin, aggMax };

// A cell format for one field, with its column width and aggregate.
struct TxlsFieldFormat : TxlsFormat {
    int width = 0;
    TxlsAggregate aggregate = TxlsAggregate::aggNone;
};

// Extension items; positions are 1-based and 0 marks an item as invalid.
enum class TxlsHyperlinkStyle : std::uint8_t { hlsURL, hlsLocalFile };
struct TxlsHyperlink {
    int row = 0, col = 0;
    TxlsHyperlinkStyle style = TxlsHyperlinkStyle::hlsURL;
    std::string title, target, screenTip;
    TxlsFormat format = hyperlinkFormat();
    bool valid() const { return col >= 1 && col <= 256 && row >= 1 && !title.empty() && !target.empty(); }
};

enum class TxlsCellType : std::uint8_t { ctBoolean, ctDateTime, ctNumeric, ctString };
struct TxlsCell {
    int row = 0, col = 0;
    TxlsCellType cellType = TxlsCellType::ctString;
    // The value: a boolean, a date-time number, a number, or an ANSI text.
    bool boolean = false;
    double number = 0;
    std::string text;
    std::string dateTimeFormat, numericFormat;
    TxlsFormat format;
    bool valid() const { return row != 0 && col != 0; }
};

// A cell note: a text box in the sheet's drawing layer tied to one cell.
enum class TxlsNoteFillType : std::uint8_t { nftSolid, nftGradient };
enum class TxlsNoteGradient : std::uint8_t {
    ngrHorizontal, ngrVertical, ngrDiagonalUp, ngrDiagonalDown, ngrFromCorner, ngrFromCenter,
};
// The text's rotation; the value is the text object's own code.
enum class TxlsTextOrientation : std::uint8_t { xrtNoRotation, xlrTopToBottom, xlrCounterClockWise, xlrClockWise };

// Colours are system colours: 0x00BBGGRR, or 0xFF0000nn for system colour nn.
inline constexpr std::uint32_t kNoteDefaultColor = 14811135;   // 0xE1FFFF, light yellow

struct TxlsNoteFormat {
    TxlsAlignment alignment;
    TxlsFont font;
    std::uint32_t backgroundColor = kNoteDefaultColor;
    std::uint32_t foregroundColor = kNoteDefaultColor;
    TxlsNoteFillType fillType = TxlsNoteFillType::nftSolid;
    TxlsNoteGradient gradient = TxlsNoteGradient::ngrHorizontal;
    int transparency = 0;   // percent
    TxlsTextOrientation orientation = TxlsTextOrientation::xrtNoRotation;
    bool operator==(const TxlsNoteFormat&) const = default;
};

struct TxlsNote {
    int row = 0, col = 0;
    std::vector<std::string> lines;   // ANSI
    TxlsNoteFormat format;
    std::string author;               // ANSI, at most 54 characters are kept
    // The stored text: the lines joined by line feeds, trimmed of spaces and
    // control characters at both ends, without carriage returns.
    std::string text() const;
    bool valid() const { return col >= 1 && col <= 255 && row >= 1 && !text().empty(); }
};

struct TxlsMergedCells {
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
    bool valid() const { return firstRow != 0 && firstCol != 0 && lastRow != 0 && lastCol != 0; }
};

}  // namespace kvarnis::exportxls
