#pragma once
// The texts the preview window shows, in one place.

#include <QString>

namespace kvarnis::report {
class PreparedReport;
}

namespace kvarnis::report::preview {

inline const QString kPreviewTitle = QStringLiteral("Предварительный просмотр");
inline const QString kTextNotFound = QStringLiteral("Текст не найден");
inline const QString kFindCaption = QStringLiteral("Найти");
inline const QString kPreparedFilter = QStringLiteral("Подготовленный отчет (*.kvp)");
inline const QString kPdfFilter = QStringLiteral("Документ PDF (*.pdf)");
inline const QString kPreparedSuffix = QStringLiteral("kvp");
inline const QString kPdfSuffix = QStringLiteral("pdf");

// "Страница 2 из 5" (0-based `current`); while the report is still being
// prepared "Страница 2 из 5, подготовка…", and when its preparation failed
// "Страница 2 из 5, подготовка прервана"; "Нет страниц" for an empty report.
QString pageCaption(int current, const PreparedReport& report, bool interrupted = false);
// The text of a page as read aloud: its text lines top to bottom, one a line.
QString pageText(const PreparedReport& report, int page);

}  // namespace kvarnis::report::preview
