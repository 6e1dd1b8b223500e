#pragma once
// The outside world of the preview window: the dialogs it asks the user with
// and the help it opens. The application fills in help; tests replace the
// dialogs so that nothing modal blocks a run. Each hook is read when its
// command runs, so replacing one takes effect in windows already open.

#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace kvarnis::report::preview {

// The file formats a prepared report is saved in.
enum class SaveFormat { Prepared, Pdf };

struct SaveChoice {
    QString path;
    SaveFormat format = SaveFormat::Prepared;
};

struct PreviewHooks {
    // Lets the user set up `printer` (page range, copies, printer); false when
    // cancelled. The default is QPrintDialog with the report's page range.
    std::function<bool(QPrinter& printer, int pageCount, QWidget* parent)> choosePrinter;
    // The file to save to and its format; nothing when cancelled. The default
    // is a save dialog whose filter chooses the format.
    std::function<std::optional<SaveChoice>(QWidget* parent)> chooseSaveFile;
    // The prepared report file to open; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> chooseOpenFile;
    // Opens the preview's help; the default does nothing.
    std::function<void(QWidget* parent)> help;
};

// The hooks in use; a missing one falls back to its default.
PreviewHooks& previewHooks();

// The defaults, for a hook that wants to wrap them.
bool defaultChoosePrinter(QPrinter& printer, int pageCount, QWidget* parent);
std::optional<SaveChoice> defaultChooseSaveFile(QWidget* parent);
std::optional<QString> defaultChooseOpenFile(QWidget* parent);

}  // namespace kvarnis::report::preview
