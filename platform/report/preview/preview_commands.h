#pragma once
// The preview's toolbar as declared data: what each place shows, how screen
// readers name it, its hint and shortcut, and the window's command it runs.
// The window builds its toolbar from this list in order.

#include <QKeySequence>
#include <QString>
#include <QStyle>
#include <vector>

namespace kvarnis::report::preview {

class PreviewWindow;

struct PreviewCommand {
    enum class Slot {
        Button,     // a toolbar button for the action
        KeyOnly,    // an action with a shortcut and no button
        ZoomBox,    // the zoom choice box
        PageLabel,  // the page caption
        Spacer,     // pushes what follows to the right end
    };
    Slot slot = Slot::Button;
    const char* name = "";  // object name of the action or widget
    QString text;
    const char* themeIcon = "";
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;  // when the theme has none
    QString accessibleName;
    QString hint;
    QKeySequence shortcut;
    void (PreviewWindow::*handler)() = nullptr;
    bool separatorBefore = false;
    bool iconOnly = false;  // the button shows its icon without the text
};

const std::vector<PreviewCommand>& previewCommands();

}  // namespace kvarnis::report::preview
