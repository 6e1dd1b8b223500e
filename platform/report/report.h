#pragma once
// TfrReport: one report object of the program: a template loaded from a file,
// the dataset it prints and the values of the built-in variables. The pages
// call it as they call a report component: load a template, show the report
// (preview window), design it (designer window), or export it to PDF without
// a window (the command line).
//
//   TfrReport report;
//   report.DataSet = &registerTable;                 // open, in its order and filter
//   report.Variables = {subdivisionName, ""};        // "" prints today's date
//   report.LoadFromFile("Report/АСУ ТП.frf");         // throws ReportTemplateError
//   report.ShowReport(window);                        // throws ReportError
//
// Lives in the library kvarnis_report_facade, which links the core
// (kvarnis_report), the preview and the designer.

#include <filesystem>
#include <memory>

#include "platform/report/layout/prepared_report.h"
#include "platform/report/template/report_template.h"

class QWidget;

namespace kvarnis::dataset {
class TDataSet;
}

namespace kvarnis::report {

class TfrReport {
  public:
    TfrReport();
    ~TfrReport();
    TfrReport(const TfrReport&) = delete;
    TfrReport& operator=(const TfrReport&) = delete;

    // The dataset the report walks (not owned); it must be open when the report
    // is prepared. Its current record is kept.
    dataset::TDataSet* DataSet = nullptr;
    ReportVariables Variables;

    // Replaces the current template by the file's. Throws ReportTemplateError;
    // the current template stays then.
    void LoadFromFile(const std::filesystem::path& path);
    // The template held (empty A4 report at first), for the designer.
    ReportTemplate& Template() { return template_; }
    const ReportTemplate& Template() const { return template_; }

    // Prepares the report from DataSet and opens the modal preview; the
    // preview shows the first page while the rest is laid out. Throws
    // ReportError (ReportTemplateError for an unknown field) before the window
    // opens when the report cannot be prepared, and also when no dataset is set.
    void ShowReport(QWidget* parent);
    // Opens the designer on the template held (modal); DataSet, when set,
    // gives the fields to choose from.
    void DesignReport(QWidget* parent);

    // Prepares every page (no window) and keeps the result in Prepared().
    void PrepareReport();
    const PreparedReport& Prepared() const { return prepared_; }
    // PrepareReport, then the PDF. Throws ReportError.
    void ExportToPdf(const std::filesystem::path& path);

  private:
    ReportTemplate template_;
    PreparedReport prepared_;
};

}  // namespace kvarnis::report
