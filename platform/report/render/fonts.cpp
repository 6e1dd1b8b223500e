// The font mapping of reports: Windows family names to installed fonts of the
// same metrics, so that texts laid out for Arial keep their widths.

#include "platform/report/render/fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace kvarnis::report {

QString mappedFontFamily(const std::string& family) {
    static QHash<QString, QString> cache;
    const QString key = QString::fromStdString(family).toLower().trimmed();
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    static const std::pair<const char*, const char*> known[] = {
        {"arial", "Liberation Sans"},           {"helvetica", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},   {"arial narrow", "Liberation Sans Narrow"},
        {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
        {"courier new", "Liberation Mono"},     {"courier", "Liberation Mono"},
    };
    QString chosen;
    for (const auto& [from, to] : known)
        if (key == QLatin1String(from)) chosen = QString::fromLatin1(to);
    const QStringList installed = QFontDatabase::families();
    if (chosen.isEmpty() || !installed.contains(chosen)) {
        chosen.clear();
        for (const QString& f : installed)
            if (f.compare(QString::fromStdString(family), Qt::CaseInsensitive) == 0) chosen = f;
    }
    if (chosen.isEmpty()) chosen = installed.contains(QStringLiteral("DejaVu Sans")) ? QStringLiteral("DejaVu Sans")
                                                                                      : QStringLiteral("Sans Serif");
    cache.insert(key, chosen);
    return chosen;
}

QFont toQFont(const ReportFont& face) {
    QFont font(mappedFontFamily(face.family));
    font.setPointSizeF(face.size);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    font.setUnderline(face.underline);
    // Unhinted outlines: the same widths at every resolution, so the layout
    // measured once holds on screen, on paper and in the PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

}  // namespace kvarnis::report
