// The template model's small helpers: band lookup, content comparison and the
// names of band kinds in files and in the designer.

#include "platform/report/template/report_template.h"

namespace kvarnis::report {

// Looks up bands, compares templates and gives band kinds their names. Both findBand overloads
// scan `bands` from the front, so the first band of a kind hides later ones. The strings of
// bandKindName are also what the template reader matches, so changing one changes which files can
// be read.
const ReportBand* ReportTemplate::findBand(BandKind kind) const {
    for (const ReportBand& band : bands)
        if (band.kind == kind) return &band;
    return nullptr;
}

ReportBand* ReportTemplate::findBand(BandKind kind) {
    for (ReportBand& band : bands)
        if (band.kind == kind) return &band;
    return nullptr;
}

bool ReportTemplate::sameContent(const ReportTemplate& o) const {
    // The fields are listed by hand, so a new template field must be added here. Bands compare in
    // depth and in order, down to picture bytes, and lengths compare exactly.
    return name == o.name && paperWidth == o.paperWidth && paperHeight == o.paperHeight &&
           orientation == o.orientation && marginLeft == o.marginLeft && marginTop == o.marginTop &&
           marginRight == o.marginRight && marginBottom == o.marginBottom && bands == o.bands;
}

const char* bandKindName(BandKind kind) {
    switch (kind) {
        case BandKind::ReportTitle: return "report-title";
        case BandKind::PageHeader: return "page-header";
        case BandKind::ColumnHeader: return "column-header";
        case BandKind::MasterData: return "master-data";
        case BandKind::PageFooter: return "page-footer";
        case BandKind::Summary: return "summary";
    }
    // Reached for a value outside the enumeration. Without a default label, compilers can warn
    // about a kind that has no case.
    return "master-data";
}

const char* bandKindCaption(BandKind kind) {
    switch (kind) {
        case BandKind::ReportTitle: return "Заголовок отчета";
        case BandKind::PageHeader: return "Заголовок страницы";
        case BandKind::ColumnHeader: return "Заголовок колонок";
        case BandKind::MasterData: return "Данные";
        case BandKind::PageFooter: return "Подвал страницы";
        case BandKind::Summary: return "Итог отчета";
    }
    return "Данные";
}

}  // namespace kvarnis::report
