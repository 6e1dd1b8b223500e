#pragma once
// The header strip of a page that holds only the page's "Справка" button,
// right-aligned (the dictionaries and reports pages).

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace kvarnis::widgets {

// Adds the strip, named `objectName` and `accessibleName`, to `layout` of
// `page` and returns its help button (objectName "XPButton1").
QPushButton* addHelpStrip(QBoxLayout& layout, QWidget* page, const QString& objectName,
                          const QString& accessibleName);

}  // namespace kvarnis::widgets
