#pragma once
// The engine's own dialogs, as callbacks. The engine never shows a window:
// the GUI installs these once at start-up (EngineDialogs()), and a process
// without a GUI (tools, tests) leaves them empty. An empty callback behaves
// like a user who declines: a question answers No, the password prompt
// answers Cancel, a message is not shown and no wait window appears.
// Database objects in SilentMode never call them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kvarnis::engine {

// The texts of the dialogs, used by the engine when it asks and by the GUI
// when it builds the windows.
namespace dialog_texts {
inline constexpr std::string_view kPasswordCaption = "Авторизация базы данных";
inline constexpr std::string_view kPasswordLabel = "Пароль:";
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kCancel = "Отмена";
inline constexpr std::string_view kWaitCaption = "Пожалуйста подождите...";
inline constexpr std::string_view kWaitInitialMessage = "Ждите...";
inline constexpr std::string_view kWaitAbort = "Сброс";
inline constexpr std::string_view kWaitBackground = "Фоновой режим";
inline constexpr std::string_view kRepairQuestion =
    "Database file was not correctly closed last time. Do you want to repair it?";
inline constexpr std::string_view kOldFormatNotice =
    "Database file you are opening is of old format. It will be converted to the current "
    "Morvante Database format now. It is recommended to make a backup of the database before "
    "continuing.";
// Wait-window messages of the long operations.
inline constexpr std::string_view kWaitCopyTable = "Copy Table...";
inline constexpr std::string_view kWaitImportTable = "Import Table...";
inline constexpr std::string_view kWaitRestructureTable = "Restructure Table...";
inline constexpr std::string_view kWaitRepairDatabase = "Repairing Database...";
}  // namespace dialog_texts

enum class TABSMessageKind { Information, Warning };

// The wait window of one long operation: shown after 500 ms while the
// operation has not finished and is at most half done; it keeps the other
// windows disabled and processes pending window messages on each report.
class TABSWaitWindow {
  public:
    virtual ~TABSWaitWindow() = default;
    // Shows `message` and starts the 500 ms timer.
    virtual void Start(std::string_view message) = 0;
    // Shows the progress (0..100); false once the user pressed "Сброс".
    virtual bool Progress(int percent) = 0;
    // Hides the window and gives the application back.
    virtual void Finish() = 0;
};

struct TABSEngineDialogs {
    // A question with the buttons Yes and No; true for Yes.
    std::function<bool(std::string_view text)> askYesNo;
    // A message box with an OK button.
    std::function<void(std::string_view text, TABSMessageKind kind)> showMessage;
    // The password dialog (caption, label and buttons above, the edit showing
    // "*" per character and starting empty): the entered text for OK,
    // nothing for "Отмена".
    std::function<std::optional<std::string>()> askPassword;
    // A new wait window for one operation.
    std::function<std::unique_ptr<TABSWaitWindow>()> makeWaitWindow;
};

// The process-wide set the GUI installs into.
TABSEngineDialogs& EngineDialogs();

}  // namespace kvarnis::engine
