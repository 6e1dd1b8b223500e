#pragma once
// The report template of a register, built from the register tab's declared
// grid: the delivered templates in Report/ are written from this (by the
// kvarnis-report-templates tool) and held to it by the tests.
//
// Layout of every register report:
//   page header   on every page: "Подразделение: [SUBDIVISION]" on the left,
//                 "Дата печати: [DATE]" in the middle, "стр. [PAGE#] из
//                 [TOTALPAGES]" on the right, a rule below
//   report title  the caption of the report, bold, centred (page 1)
//   column header on every page: the grid's titles with their group titles
//                 above them spanning their columns, framed and shaded; a
//                 title without a group fills both rows
//   master data   one framed cell per column holding "[FIELD]", wrapped and
//                 stretched so that a row grows with its longest value
// The page is A4 landscape when the columns do not fit upright. Column widths
// follow the grid's widths in characters, widened where a title word would
// not fit, and fill the printable width. Heights of the titles are estimated
// with a fixed, generous character width so that the files do not depend on
// the fonts of the machine that wrote them.

#include <string_view>

#include "platform/report/template/report_template.h"

namespace kvarnis::views {
struct ReportCaptionDeclaration;
}

namespace kvarnis::registry {

// The template of a register caption (not the designer's).
report::ReportTemplate registerReportTemplate(const views::ReportCaptionDeclaration& caption);

}  // namespace kvarnis::registry
