#pragma once
// PDF output of a prepared report through QPdfWriter: one PDF page per
// prepared page, of the page's size, fonts embedded (Cyrillic included), texts
// as text (pdftotext reads them back). Needs a QGuiApplication (offscreen is
// enough).

#include <filesystem>

#include "platform/report/layout/prepared_report.h"

namespace kvarnis::report {

// Writes every page of `report` (which should be complete, so [TOTALPAGES]
// is right). Throws ReportError "Не удалось записать файл PDF «P»" when the
// file cannot be created.
void writePdf(const PreparedReport& report, const std::filesystem::path& path);

}  // namespace kvarnis::report
