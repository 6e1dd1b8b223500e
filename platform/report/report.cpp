// TfrReport: the facade over templates, preparation, the preview, the
// designer and PDF output.

#include "platform/report/report.h"

#include "platform/dataset/dataset.h"
#include "platform/report/render/pdf_output.h"

#include "platform/report/designer/design_report.h"
#include "platform/report/preview/show_preview.h"

namespace kvarnis::report {

namespace {

// Ties one template, one dataset pointer and a set of variables to the preview, the designer and
// the PDF writer. ShowReport and PrepareReport each build a ReportPreparer for that one call,
// after requireDataSet has turned a null DataSet into a ReportError; DesignReport passes the
// pointer on as it is, null included.
dataset::TDataSet& requireDataSet(dataset::TDataSet* data, const ReportTemplate& tmpl) {
    if (!data) throw ReportError("Отчет «" + tmpl.sourceFile.string() + "»: не задан набор данных");
    return *data;
}

}  // namespace

TfrReport::TfrReport() = default;
TfrReport::~TfrReport() = default;

void TfrReport::LoadFromFile(const std::filesystem::path& path) { template_ = readReportTemplate(path); }

void TfrReport::ShowReport(QWidget* parent) {
    ReportPreparer preparer(template_, requireDataSet(DataSet, template_), Variables);
    preview::showPreview(preparer, parent);
}

void TfrReport::DesignReport(QWidget* parent) {
    designer::designReport(template_, DataSet, parent);
}

void TfrReport::PrepareReport() {
    ReportPreparer preparer(template_, requireDataSet(DataSet, template_), Variables);
    preparer.prepareAll();
    // Reached after prepareAll has succeeded, so an exception leaves the previous result in place.
    prepared_ = preparer.takeResult();
}

void TfrReport::ExportToPdf(const std::filesystem::path& path) {
    // Lays the report out afresh, so earlier prepared pages are not reused.
    PrepareReport();
    writePdf(prepared_, path);
}

}  // namespace kvarnis::report
