#pragma once
// The report template: what a report prints and where, in millimetres.
//
// A template is a page (paper size, orientation, margins) and a list of bands.
// A band is a horizontal strip across the printable width; preparation places
// copies of it on pages (the page header on every page, the master data band
// once per record, ...). Objects sit on a band at positions relative to the
// band's top-left corner: texts, lines, rectangles and pictures.
//
// Texts. An object's text is UTF-8 and may hold references in square brackets:
//   [FIELD]        the display text of the dataset's field FIELD (names compare
//                  ignoring letter case);
//   [PAGE#]        the number of the page being printed;
//   [TOTALPAGES]   the number of pages of the whole report (known only at the
//                  end, so such texts are finished when painted);
//   [DATE]         the print date (ReportVariables::printDate, dd.mm.yyyy);
//   [SUBDIVISION]  the subdivision name (ReportVariables::subdivision);
//   [expression]   anything else: an expression of the engine's filter
//                  language over the dataset's fields, e.g. [A + ' ' + B] or
//                  [[Номер прибора] * 2]; its value is printed as text.
// Brackets inside a reference nest, and brackets inside quoted strings of an
// expression do not count, so a literal "[" is written ['[']. A reference that
// names no field, no variable and does not parse as an expression (a bare name
// that is no field, in particular) makes preparation fail with a
// ReportTemplateError naming it ("неизвестное поле «X»").
//
// Geometry. Every length is in millimetres; font sizes are in points. A band's
// height is its height in the template; a master data band grows when one of
// its stretch objects needs more room for its wrapped text (see ReportObject).
//
// The file format (".frf" file names, our own XML, UTF-8), version 1:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <kvarnis-report version="1" name="Список сотрудников">
//     <page width="210" height="297" orientation="portrait"
//           left="10" top="10" right="10" bottom="10"/>
//     <band kind="page-header" height="12">
//       <text x="0" y="0" width="190" height="5" font="Arial" size="10"
//             bold="1" italic="0" underline="0" align="center" valign="top"
//             wrap="1" stretch="0" frame="ltrb" frame-width="0.2"
//             color="#000000" fill="#ffffff">Подразделение: [SUBDIVISION]</text>
//       <line x="0" y="11" width="190" height="0" line-width="0.3" color="#000000"/>
//       <rect x="0" y="0" width="190" height="12" line-width="0.2" fill="#eeeeee"/>
//       <picture x="0" y="0" width="20" height="10" keep-aspect="1">BASE64 PNG/JPEG</picture>
//     </band>
//     ...
//   </kvarnis-report>
//
//   page        width, height: paper size in mm as held upright (A4: 210 x 297);
//               orientation "portrait" | "landscape" (landscape swaps them);
//               left, top, right, bottom: margins. All optional (A4 portrait,
//               10 mm margins).
//   band        kind: "report-title" | "page-header" | "column-header" |
//               "master-data" | "page-footer" | "summary"; height (mm).
//               Bands are kept in file order; at most one band of each kind is
//               used (the first one).
//   text        x, y, width, height (required); the element's text is the
//               object's text (line breaks kept). Optional: name; font (family,
//               "Arial"); size (points, 10); bold, italic, underline ("0"/"1");
//               align "left" | "center" | "right"; valign "top" | "center" |
//               "bottom"; wrap ("1"); stretch ("0"); frame: any of the letters
//               l t r b for the drawn sides ("" none); frame-width (mm, 0.2);
//               color (text and frame, "#rrggbb", black); fill ("#rrggbb", none).
//   line        x, y, width, height: from (x, y) to (x + width, y + height);
//               line-width (mm, 0.2); color.
//   rect        x, y, width, height; line-width (mm, 0.2; 0 draws no border);
//               color; fill.
//   picture     x, y, width, height; keep-aspect ("1"); the element's text is
//               the image file's bytes in base64 (PNG or JPEG).
// Unknown elements, unknown kinds, values that are not numbers, negative sizes
// and a version other than 1 are refused with ReportTemplateError.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/report/report_error.h"

namespace kvarnis::report {

// The version written into template files and the only one read.
inline constexpr int kTemplateFormatVersion = 1;

// A rectangle in millimetres.
struct RectMm {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    friend bool operator==(const RectMm&, const RectMm&) = default;
};

enum class Orientation { Portrait, Landscape };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// A colour as 0xAARRGGBB; alpha 0 means "none" (no fill).
using Color = std::uint32_t;
inline constexpr Color kBlack = 0xFF000000u;
inline constexpr Color kNoColor = 0u;

struct ReportFont {
    std::string family = "Arial";  // mapped to an installed metric-compatible font when painted
    double size = 10;              // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const ReportFont&, const ReportFont&) = default;
};

// Which sides of an object's rectangle are drawn, and how thick.
struct FrameLines {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;  // mm
    bool any() const { return left || top || right || bottom; }
    friend bool operator==(const FrameLines&, const FrameLines&) = default;
};

enum class ObjectKind { Text, Line, Rectangle, Picture };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    std::string name;  // optional, for the designer
    // Position and size within the band. For a line: from (x, y) to
    // (x + width, y + height), so a horizontal line has height 0.
    RectMm rect;

    // --- Text ---------------------------------------------------------------
    std::string text;  // UTF-8 with [references], see the top of this file
    ReportFont font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;  // break lines at spaces to the object's width
    FrameLines frame;
    // A stretch object grows downwards when its wrapped text needs more room
    // than its height; its band grows with it, and every other stretch object
    // of the band grows to the same bottom (so the frames of a row line up).
    bool stretch = false;
    Color color = kBlack;     // text colour; also frame and line colour
    Color fill = kNoColor;    // background

    // --- Line and rectangle ---------------------------------------------------
    double lineWidth = 0.2;  // mm; a rectangle with 0 draws no border

    // --- Picture ------------------------------------------------------------
    std::string pictureData;  // the image file's bytes (PNG or JPEG)
    bool keepAspect = true;

    friend bool operator==(const ReportObject&, const ReportObject&) = default;
};

enum class BandKind { ReportTitle, PageHeader, ColumnHeader, MasterData, PageFooter, Summary };

struct ReportBand {
    BandKind kind = BandKind::MasterData;
    double height = 10;  // mm
    std::vector<ReportObject> objects;
    friend bool operator==(const ReportBand&, const ReportBand&) = default;
};

struct ReportTemplate {
    std::string name;  // the report's title, for windows and PDF metadata

    // Paper as held upright and the orientation; pageWidth()/pageHeight() give
    // the size as printed.
    double paperWidth = 210;
    double paperHeight = 297;
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    std::vector<ReportBand> bands;

    // The file the template was read from (empty for a new one); the designer
    // saves here by default.
    std::filesystem::path sourceFile;

    double pageWidth() const { return orientation == Orientation::Portrait ? paperWidth : paperHeight; }
    double pageHeight() const { return orientation == Orientation::Portrait ? paperHeight : paperWidth; }
    double printableWidth() const { return pageWidth() - marginLeft - marginRight; }
    double printableHeight() const { return pageHeight() - marginTop - marginBottom; }

    // The first band of the kind, or nullptr.
    const ReportBand* findBand(BandKind kind) const;
    ReportBand* findBand(BandKind kind);

    // Equal content; sourceFile is not compared.
    bool sameContent(const ReportTemplate& other) const;
};

// Reads a template file. Throws ReportTemplateError naming the file and the
// fault: "Файл шаблона отчета «P» не найден", "... не удалось прочитать",
// "... поврежден: <what, line N>", "... версии N не поддерживается". The
// result's sourceFile is `path`. Field references are checked only when the
// report is prepared against a dataset.
ReportTemplate readReportTemplate(const std::filesystem::path& path);
// Parses template XML held in memory; `path` names it in messages.
ReportTemplate parseReportTemplate(const std::string& xml, const std::filesystem::path& path);

// Writes the template in the current format version (through a temporary file
// renamed over the target, so a failed write leaves the old file). Throws
// ReportTemplateError when the file cannot be written.
void writeReportTemplate(const ReportTemplate& tmpl, const std::filesystem::path& path);
std::string formatReportTemplate(const ReportTemplate& tmpl);

// Names used in the file and in the designer.
const char* bandKindName(BandKind kind);      // "master-data", ...
const char* bandKindCaption(BandKind kind);   // "Данные", "Заголовок страницы", ... (Russian)

}  // namespace kvarnis::report
