/*
 * Turns the declared grid of a register tab into a report template of four bands: page header,
 * report title, column header and master data. The widths come first, because the heights depend
 * on them: the least width of each column decides the page's orientation, the size of the column
 * titles and then the shares that fitWidths hands out. The heights follow from breaking the titles
 * within those widths, and header and data cells are placed from the same left edges. Text is
 * measured by a fixed estimate, and coordinates are rounded last.
 */
#include "registry/pages/reports/register_report_template.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/report/layout/text_measure.h"
#include "registry/schema/schema.h"
#include "registry/views/register_tabs.h"
#include "registry/views/report_captions.h"

namespace kvarnis::registry {
namespace {

using report::BandKind;
using report::ReportFont;
using report::HAlign;
using report::ObjectKind;
using report::ReportBand;
using report::ReportObject;
using report::ReportTemplate;
using report::VAlign;
using widgets::grid::ColumnDeclaration;

// A4, 10 mm margins.
constexpr double kA4Short = 210;
constexpr double kA4Long = 297;
constexpr double kMargin = 10;

constexpr double kVariablesSize = 8;
constexpr double kTitleSize = 12;
constexpr double kColumnTitleSize = 7.5;
constexpr double kSmallestColumnTitleSize = 6;
// How much of the printable width the title words may claim.
constexpr double kTitleShare = 0.85;
constexpr double kDataSize = 8;
// Room a framed text keeps around its lines, mm.
constexpr double kCellPadding = 1.2;
// Room for a date as dd.mm.yyyy in the data font, its padding included.
constexpr double kFullDateWidth = 16;
// Width per character a value of the data font is given when deciding
// whether a register fits upright, mm.
constexpr double kDataCharWidth = 1.45;
// The header's estimate: every character 2.6 mm and every line 4.5 mm wide
// and tall at 10 points, more than the bold Cyrillic of Arial and its
// stand-ins needs.
constexpr double kEstimateCharWidth = 2.6;
constexpr double kEstimateLineHeight = 4.5;

constexpr report::Color kHeaderFill = 0xFFE8E8E8u;

ReportFont font(double size, bool bold = false) {
    ReportFont f;
    f.size = size;
    f.bold = bold;
    return f;
}

// "~" in the grid's titles is a line break.
std::string titleText(std::string_view declared) {
    // For example, "No. ~ date~" loses its last break and the blanks beside the middle one, which
    // leaves "No.", a break and "date".
    std::string text(declared);
    std::replace(text.begin(), text.end(), '~', '\n');
    // A break at the very end or blanks around breaks print as nothing.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    std::string cleaned;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looking back at cleaned instead of text drops a whole run of blanks after a break, since
        // a dropped blank never becomes the last character there.
        if (text[i] == ' ' && ((i + 1 < text.size() && text[i + 1] == '\n') ||
                               (!cleaned.empty() && cleaned.back() == '\n')))
            continue;
        cleaned += text[i];
    }
    return cleaned;
}

ReportObject textObject(report::RectMm rect, std::string text, ReportFont f, HAlign h, VAlign v) {
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.rect = rect;
    o.text = std::move(text);
    o.font = f;
    o.hAlign = h;
    o.vAlign = v;
    o.wordWrap = true;
    return o;
}

void frame(ReportObject& o) {
    o.frame.left = o.frame.top = o.frame.right = o.frame.bottom = true;
    o.frame.width = 0.2;
}

// The widest single word of a title, mm, in the estimate.
double widestWord(report::TextMeasure& measure, const ReportFont& f, const std::string& text) {
    double widest = 0;
    std::string word;
    auto flush = [&] {
        widest = std::max(widest, measure.textWidth(f, word));
        word.clear();
    };
    // Blank and line break are single bytes that never occur inside a longer UTF-8 character, so
    // going byte by byte cannot cut a letter.
    for (char c : text) {
        if (c == ' ' || c == '\n')
            flush();
        else
            word += c;
    }
    flush();
    return widest;
}

double textHeight(report::TextMeasure& measure, const ReportFont& f, const std::string& text,
                  double width) {
    // The padding is taken once from the width and added once to the height. An empty title still
    // counts as one line, so its cell never collapses.
    const auto lines = report::breakLines(measure, f, text, width - kCellPadding, true);
    return static_cast<double>(std::max<std::size_t>(lines.size(), 1)) * measure.lineHeight(f) +
           kCellPadding;
}

// Widths proportional to the declared widths, each at least its minimum,
// together exactly `total`.
std::vector<double> fitWidths(const std::vector<double>& weights, const std::vector<double>& minimum,
                              double total) {
    // Shares the free width by weight, fixes each column that falls below its minimum at that
    // minimum, and shares the rest again. With weights 10, 30 and 60, minima of 20 and a total of
    // 100, the first pass gives 10, 30 and 60 and fixes the first column at 20; the second shares
    // 80 over the weight 90 and gives about 26.67 and 53.33. The minima must not add up to more
    // than the total; otherwise every column ends at its minimum and the sum exceeds the total.
    const std::size_t n = weights.size();
    std::vector<double> width(n, 0);
    std::vector<bool> fixed(n, false);
    for (;;) {
        double freeTotal = total, freeWeight = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (fixed[i])
                freeTotal -= width[i];
            else
                freeWeight += weights[i];
        }
        bool changed = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (fixed[i]) continue;
            width[i] = freeWeight > 0 ? freeTotal * weights[i] / freeWeight : 0;
            if (width[i] < minimum[i]) {
                width[i] = minimum[i];
                fixed[i] = true;
                changed = true;
            }
        }
        // Each repeated pass has fixed at least one more column, so the loop ends after at most n
        // + 1 passes.
        if (!changed) return width;
    }
}

HAlign valueAlignment(const schema::Field* field) {
    if (field == nullptr) return HAlign::Left;
    switch (field->type) {
        case schema::FieldType::SmallInt:
        case schema::FieldType::Integer:
        case schema::FieldType::LargeInt:
        case schema::FieldType::AutoInc:
            return HAlign::Right;
        case schema::FieldType::Date:
        case schema::FieldType::DateTime:
            return HAlign::Center;
        case schema::FieldType::String:
            break;
    }
    return HAlign::Left;
}

// Geometry kept to hundredths of a millimetre, so the files read plainly.
double hundredths(double mm) { return std::round(mm * 100) / 100; }

void roundGeometry(ReportTemplate& t) {
    for (ReportBand& band : t.bands) {
        band.height = hundredths(band.height);
        for (ReportObject& o : band.objects) {
            // The right edge is taken before x is overwritten. With x 10.004 and width 20.004 the
            // edges round to 10.00 and 30.01 and the width becomes 20.01; rounding the width by
            // itself would give 20.00 and leave a gap before the neighbour at 30.01.
            const double right = hundredths(o.rect.right());
            o.rect.x = hundredths(o.rect.x);
            o.rect.y = hundredths(o.rect.y);
            // Neighbours keep sharing their edge.
            o.rect.width = hundredths(right - o.rect.x);
            o.rect.height = hundredths(o.rect.height);
        }
    }
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

ReportTemplate registerReportTemplate(const views::ReportCaptionDeclaration& caption) {
    // A caption without a register tab, or one that opens the designer, is refused with an
    // exception. A missing table is allowed: its columns lose only the extra room for dates and
    // the alignment by type.
    const views::RegisterTabDeclaration* tab = views::registerTab(caption.registerTab);
    if (tab == nullptr || caption.opensDesigner)
        throw std::invalid_argument("no register behind the caption " + std::string(caption.label));
    const schema::Table* table = schema::findTable(tab->table);
    const auto columns = tab->grid.columns;

    report::FixedTextMeasure measure(kEstimateCharWidth, kEstimateLineHeight);
    const ReportFont dataFont = font(kDataSize);

    ReportTemplate t;
    t.name = trimmed(caption.caption);
    t.paperWidth = kA4Short;
    t.paperHeight = kA4Long;
    t.marginLeft = t.marginTop = t.marginRight = t.marginBottom = kMargin;

    // Each column is at least as wide as its widest title word.
    std::vector<double> weights;
    for (const ColumnDeclaration& c : columns) weights.push_back(c.width);
    // A full date ("14.08.1995") is never broken either.
    auto leastWidths = [&](const ReportFont& f) {
        std::vector<double> least;
        for (const ColumnDeclaration& c : columns) {
            double w = widestWord(measure, f, titleText(c.title)) + kCellPadding;
            // Only a date without a display format of its own gets the full date's room; other
            // columns go by their title alone.
            const schema::Field* field = table ? schema::findField(*table, c.field) : nullptr;
            if (field && (field->type == schema::FieldType::Date ||
                          field->type == schema::FieldType::DateTime) &&
                field->displayFormat.empty())
                w = std::max(w, kFullDateWidth);
            least.push_back(w);
        }
        return least;
    };
    // Upright when the declared widths (or the title words) fit across it.
    double needed = 0;
    {
        // A column needs its declared characters at kDataCharWidth or its least width, whichever
        // is more. A date declared with 10 characters would need 14.5 mm, so the 16 mm of a full
        // date count instead, unless a title word is wider still. The titles are measured at their
        // full size here, so shrinking them later does not bring a page back to upright.
        const std::vector<double> least = leastWidths(font(kColumnTitleSize, true));
        for (std::size_t i = 0; i < columns.size(); ++i)
            needed += std::max(columns[i].width * kDataCharWidth, least[i]);
    }
    // The limit is 210 - 2 * 10 = 190 mm, and a register needing exactly that stays upright.
    t.orientation = needed <= kA4Short - 2 * kMargin ? report::Orientation::Portrait
                                                     : report::Orientation::Landscape;
    const double width = t.printableWidth();
    // A register whose title words alone would fill the page gets smaller
    // titles, so that the values keep room.
    ReportFont titleFont = font(kColumnTitleSize, true);
    std::vector<double> minimum = leastWidths(titleFont);
    auto sum = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    // On a printable width of 190 mm the words may claim 161.5 mm. The size goes 7.5, 7, 6.5, 6
    // and stops there, even if the words still take more.
    while (sum(minimum) > kTitleShare * width && titleFont.size > kSmallestColumnTitleSize) {
        titleFont.size -= 0.5;
        minimum = leastWidths(titleFont);
    }
    const std::vector<double> widths = fitWidths(weights, minimum, width);
    std::vector<double> left(columns.size(), 0);
    for (std::size_t i = 1; i < columns.size(); ++i) left[i] = left[i - 1] + widths[i - 1];

    // Page header: subdivision, print date, page numbers.
    ReportBand pageHeader{.kind = BandKind::PageHeader, .height = 7, .objects = {}};
    const double third = width / 3;
    pageHeader.objects.push_back(textObject({0, 0, third, 5}, "Подразделение: [SUBDIVISION]",
                                            font(kVariablesSize), HAlign::Left, VAlign::Top));
    pageHeader.objects.push_back(textObject({third, 0, third, 5}, "Дата печати: [DATE]",
                                            font(kVariablesSize), HAlign::Center, VAlign::Top));
    pageHeader.objects.push_back(textObject({2 * third, 0, third, 5},
                                            "стр. [PAGE#] из [TOTALPAGES]", font(kVariablesSize),
                                            HAlign::Right, VAlign::Top));
    ReportObject rule;
    rule.kind = ObjectKind::Line;
    rule.rect = {0, 5.5, width, 0};
    rule.lineWidth = 0.3;
    pageHeader.objects.push_back(rule);
    pageHeader.objects[0].name = "Subdivision";
    pageHeader.objects[1].name = "PrintDate";
    pageHeader.objects[2].name = "PageNumbers";

    // Report title.
    const ReportFont captionFont = font(kTitleSize, true);
    const double titleHeight = textHeight(measure, captionFont, t.name, width);
    ReportBand title{.kind = BandKind::ReportTitle, .height = titleHeight + 3, .objects = {}};
    title.objects.push_back(
        textObject({0, 0, width, titleHeight}, t.name, captionFont, HAlign::Center, VAlign::Center));
    title.objects.back().name = "Title";

    // Column header: group row over grouped titles; ungrouped titles fill both.
    double groupHeight = 0, groupedTitles = 0, ungroupedTitles = 0;
    // Finds the tallest title of each kind at its final width. A group title counts only at the
    // first column of its run, over the summed widths of adjacent columns with the same group; the
    // same name further on starts a new run.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const double h = textHeight(measure, titleFont, titleText(columns[i].title), widths[i]);
        if (columns[i].group.empty()) {
            ungroupedTitles = std::max(ungroupedTitles, h);
            continue;
        }
        groupedTitles = std::max(groupedTitles, h);
        std::size_t end = i;
        double span = 0;
        while (end < columns.size() && columns[end].group == columns[i].group) span += widths[end++];
        if (i == 0 || columns[i - 1].group != columns[i].group)
            groupHeight = std::max(groupHeight, textHeight(measure, titleFont,
                                                           titleText(columns[i].group), span));
    }
    // With a group title of 5, grouped titles of 10 and an ungrouped title of 18 mm the header is
    // 18 high, not 15; the group row keeps its 5 and the grouped titles get the remaining 13.
    const double headerHeight = std::max(groupHeight + groupedTitles, ungroupedTitles);
    ReportBand header{.kind = BandKind::ColumnHeader, .height = headerHeight, .objects = {}};
    auto headerCell = [&](report::RectMm rect, std::string text) {
        ReportObject o = textObject(rect, std::move(text), titleFont, HAlign::Center, VAlign::Center);
        frame(o);
        o.fill = kHeaderFill;
        header.objects.push_back(std::move(o));
    };
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnDeclaration& c = columns[i];
        if (c.group.empty()) {
            headerCell({left[i], 0, widths[i], headerHeight}, titleText(c.title));
            continue;
        }
        if (i == 0 || columns[i - 1].group != c.group) {
            double span = 0;
            for (std::size_t k = i; k < columns.size() && columns[k].group == c.group; ++k)
                span += widths[k];
            headerCell({left[i], 0, span, groupHeight}, titleText(c.group));
        }
        headerCell({left[i], groupHeight, widths[i], headerHeight - groupHeight},
                   titleText(c.title));
    }

    // Master data: one stretching cell per column.
    const double rowHeight = measure.lineHeight(dataFont) + kCellPadding;
    ReportBand data{.kind = BandKind::MasterData, .height = rowHeight, .objects = {}};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const schema::Field* field = table ? schema::findField(*table, columns[i].field) : nullptr;
        ReportObject o = textObject({left[i], 0, widths[i], rowHeight},
                                    "[" + std::string(columns[i].field) + "]", dataFont,
                                    valueAlignment(field), VAlign::Top);
        frame(o);
        o.stretch = true;
        o.name = std::string(columns[i].field);
        data.objects.push_back(std::move(o));
    }

    t.bands = {std::move(pageHeader), std::move(title), std::move(header), std::move(data)};
    // Needs the bands in place and comes last, so that the sums above work with unrounded values.
    roundGeometry(t);
    return t;
}

}  // namespace kvarnis::registry
