#pragma once
// The outside world of the report designer: the file dialogs it asks with and
// the application's help file. The application fills in the help hooks once
// at start-up; tests replace the dialogs so that nothing modal blocks a run.
// Each hook is read when its command runs.
//
// Help: while the designer is open the application's help is the report
// platform's own help file, kDesignerHelpFile; the file in use before is put
// back when the designer closes (see HelpFileSwitch).

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kvarnis::report::designer {

// The help file the application uses while the designer is open.
inline const QString kDesignerHelpFile = QStringLiteral("FRuser.hlp");

struct DesignerHooks {
    // The application's help file now. Without it nothing is switched.
    std::function<QString()> helpFile;
    // Makes `helpFile` the application's help file.
    std::function<void(const QString& helpFile)> setHelpFile;
    // Opens the application's help (it shows the designer's help file while
    // the designer is open). Without it the designer's "Справка" is disabled.
    std::function<void(QWidget* parent)> help;
    // The template file to open; nothing when cancelled. `folder` is where
    // the dialog starts (the current template's folder, or empty).
    std::function<std::optional<QString>(QWidget* parent, const QString& folder)> chooseOpenFile;
    // The file to save the template as; nothing when cancelled. `suggested`
    // is the current file name, or empty for a new template.
    std::function<std::optional<QString>(QWidget* parent, const QString& suggested)> chooseSaveFile;
    // The picture file to load into a picture object; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> choosePictureFile;
};

// The hooks in use; a missing file hook falls back to its default (a file
// dialog), missing help hooks leave the help alone.
DesignerHooks& designerHooks();

std::optional<QString> defaultChooseOpenFile(QWidget* parent, const QString& folder);
std::optional<QString> defaultChooseSaveFile(QWidget* parent, const QString& suggested);
std::optional<QString> defaultChoosePictureFile(QWidget* parent);

// Switches the application's help file to kDesignerHelpFile for its
// lifetime and puts the previous one back when destroyed.
class HelpFileSwitch {
  public:
    explicit HelpFileSwitch(const DesignerHooks& hooks);
    ~HelpFileSwitch();
    HelpFileSwitch(const HelpFileSwitch&) = delete;
    HelpFileSwitch& operator=(const HelpFileSwitch&) = delete;

  private:
    std::function<void(const QString&)> restore_;
    QString previous_;
};

}  // namespace kvarnis::report::designer
