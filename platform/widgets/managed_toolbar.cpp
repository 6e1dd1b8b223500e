#include "platform/widgets/managed_toolbar.h"

#include <QToolButton>

#include "platform/os/ini_file.h"

namespace kvarnis::widgets {

ManagedToolbar::ManagedToolbar(const QString& name, QWidget* parent) : QToolBar(parent) {
    setObjectName(name);
    setMovable(false);
    setIconSize({24, 24});
    // The extension button holds what does not fit: screen readers say so.
    if (auto* more = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("Другие команды"));
}

void ManagedToolbar::addButton(const QString& controlName, QAction* action, int width,
                               const QString& hint) {
    items_.push_back({controlName, action, true, width, hint});
    rebuild();
}

void ManagedToolbar::setItemVisible(int i, bool visible) {
    items_.at(i).visible = visible;
    rebuild();
}

void ManagedToolbar::moveItem(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= itemCount() || to >= itemCount()) return;
    Item moved = items_[from];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, moved);
    rebuild();
}

void ManagedToolbar::setTextOption(TextOption option) {
    textOption_ = option;
    rebuild();
}

void ManagedToolbar::rebuild() {
    clear();
    const Qt::ToolButtonStyle style = textOption_ == TextOption::None    ? Qt::ToolButtonIconOnly
                                      : textOption_ == TextOption::Below ? Qt::ToolButtonTextUnderIcon
                                                                         : Qt::ToolButtonTextBesideIcon;
    for (const Item& item : items_) {
        if (!item.visible) continue;
        auto* button = new QToolButton(this);
        button->setObjectName(item.name);
        button->setDefaultAction(item.action);
        button->setToolButtonStyle(style);
        button->setAutoRaise(true);
        // Buttons keep their design width unless the text needs more room.
        button->setMinimumWidth(item.width);
        if (!item.hint.isEmpty()) button->setToolTip(item.hint);
        addWidget(button);
    }
}

void ManagedToolbar::writeLayout(os::IniFile& ini, const std::string& section) const {
    ini.eraseSection(section);
    ini.writeInteger(section, "TextOptions", static_cast<int>(textOption_));
    ini.writeInteger(section, "Count", itemCount());
    for (int i = 0; i < itemCount(); ++i) {
        const Item& item = items_[i];
        const QString value = (item.visible ? QString() : QStringLiteral("##")) + item.name;
        ini.writeString(section, "Control" + std::to_string(i), value.toStdString());
    }
}

}  // namespace kvarnis::widgets
