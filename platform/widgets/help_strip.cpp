#include "platform/widgets/help_strip.h"

#include <QBoxLayout>
#include <QPushButton>

namespace kvarnis::widgets {

QPushButton* addHelpStrip(QBoxLayout& layout, QWidget* page, const QString& objectName,
                          const QString& accessibleName) {
    auto* strip = new QWidget(page);
    strip->setObjectName(objectName);
    strip->setAccessibleName(accessibleName);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    stripLayout->addStretch(1);
    auto* help = new QPushButton(QStringLiteral("Справка"), strip);
    help->setObjectName(QStringLiteral("XPButton1"));
    help->setAccessibleName(help->text());
    stripLayout->addWidget(help);
    layout.addWidget(strip);
    return help;
}

}  // namespace kvarnis::widgets
