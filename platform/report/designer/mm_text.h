#pragma once
// Millimetres as the designer writes them for people: up to two decimals,
// a decimal comma, no trailing zeros ("12", "0,5").

#include <QString>

namespace kvarnis::report::designer {

inline QString mmText(double mm) {
    QString text = QString::number(mm, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace kvarnis::report::designer
