#pragma once
// A prepared report: the pages of a report laid out, ready to paint, print,
// save or search. Positions are millimetres from the page's top-left corner.
//
// ReportPreparer makes one from a template and a dataset, a few pages at a
// time (prepareNext with a time budget), so a preview can show the first page
// while the rest is laid out:
//
//   ReportPreparer preparer(tmpl, dataset, variables);
//   while (preparer.prepareNext(std::chrono::milliseconds(50))) { /* paint result().page(0) */ }
//
// Layout rules:
//   - the report title once, at the top of page 1 (under the page header);
//   - the page header at the top of every page, the column header under it on
//     every page;
//   - the master data band once per record, in the dataset's current order and
//     filter; it grows when a stretch object's wrapped text needs more room,
//     every stretch object of the band grows to the same bottom and frames are
//     drawn to the final height;
//   - a band that does not fit on the rest of the page starts a new page; a
//     band taller than a whole empty page is clipped to the page (its texts are
//     cut at the page's bottom), so preparation always moves forward;
//   - the page footer at the bottom of every page;
//   - the summary after the last record.
// The dataset is walked from First; its position is restored when preparation
// ends (or the preparer is destroyed), and its controls are disabled meanwhile.

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/template/report_template.h"

namespace kvarnis::dataset {
class TDataSet;
}

namespace kvarnis::report {

class TextMeasure;

// Values of the built-in variables. Both UTF-8.
struct ReportVariables {
    std::string subdivision;  // [SUBDIVISION]
    std::string printDate;    // [DATE]; empty: today as dd.mm.yyyy
};

// One thing drawn on a prepared page.
struct PreparedItem {
    ObjectKind kind = ObjectKind::Text;
    RectMm rect;  // on the page; for a line the start point and the extent

    // Text: the lines as laid out, top to bottom, each lineHeight apart from
    // rect.y (vertical alignment already applied through textTop). Painting
    // aligns each line horizontally within rect.
    std::vector<std::string> lines;
    double textTop = 0;     // y of the first line's top, mm on the page
    double lineHeight = 0;  // mm
    ReportFont font;
    HAlign hAlign = HAlign::Left;
    // The lines still hold "[TOTALPAGES]": painting replaces it with the
    // report's page count.
    bool needsTotalPages = false;
    FrameLines frame;
    Color color = kBlack;
    Color fill = kNoColor;

    // Line and rectangle.
    double lineWidth = 0.2;

    // Picture: index into PreparedReport::pictures.
    int picture = -1;
    bool keepAspect = true;

    friend bool operator==(const PreparedItem&, const PreparedItem&) = default;
};

struct PreparedPage {
    double width = 210;   // mm
    double height = 297;  // mm
    std::vector<PreparedItem> items;
    friend bool operator==(const PreparedPage&, const PreparedPage&) = default;
};

class PreparedReport {
  public:
    std::string title;
    // Finished pages. A deque, so references to pages stay valid while more
    // are added.
    std::deque<PreparedPage> pages;
    // Picture bytes shared by the pages' items (one entry per template picture).
    std::vector<std::string> pictures;
    // True once the last page is laid out: pageCount() is then final.
    bool complete = false;

    int pageCount() const { return static_cast<int>(pages.size()); }
    const PreparedPage& page(int index) const { return pages.at(static_cast<std::size_t>(index)); }

    // A line of an item with [TOTALPAGES] replaced (by "?" while incomplete).
    std::string resolvedLine(const PreparedItem& item, const std::string& line) const;
};

class ReportPreparer {
  public:
    // Checks every reference of the template against the dataset's fields and
    // compiles the expressions: ReportTemplateError on an unknown field or a
    // faulty expression (the message names the file, the object and the
    // reference). The dataset must be open. `measure` defaults to
    // defaultTextMeasure() and must outlive the preparer; the template is
    // copied.
    ReportPreparer(const ReportTemplate& tmpl, dataset::TDataSet& data, ReportVariables variables,
                   TextMeasure* measure = nullptr);
    ~ReportPreparer();
    ReportPreparer(const ReportPreparer&) = delete;
    ReportPreparer& operator=(const ReportPreparer&) = delete;

    // Lays out records until `budget` has passed (at least one record per
    // call); true while there is more to do, false once result() is complete.
    // Errors of the dataset or of an expression's evaluation pass as
    // ReportError; the preparation is then over (done() is true).
    bool prepareNext(std::chrono::milliseconds budget);
    // Lays out everything.
    void prepareAll();
    bool done() const;

    const PreparedReport& result() const;
    // Hands the prepared report over (moved out); result() is empty after.
    PreparedReport takeResult();
    const ReportTemplate& reportTemplate() const;
    // Records laid out so far, and the dataset's record count (-1 unknown), for progress.
    int recordsDone() const;
    int recordsTotal() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kvarnis::report
