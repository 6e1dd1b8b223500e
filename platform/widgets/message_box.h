#pragma once
// The program's one way to show a message box. Windows call the free functions
// below; tests install a recording service that keeps what was shown and answers
// with a preset button, so no dialog ever blocks a test run.

#include <QMessageBox>
#include <QString>
#include <exception>
#include <memory>
#include <vector>

class QWidget;

namespace kvarnis::widgets {

struct MessageBoxRequest {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The button Enter presses; NoButton leaves the style's choice.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box modally over `parent` and returns the button pressed.
    virtual QMessageBox::StandardButton show(QWidget* parent, const MessageBoxRequest& request) = 0;
};

// Keeps every request and answers each with `answer`.
class RecordingMessageBoxService : public MessageBoxService {
public:
    QMessageBox::StandardButton show(QWidget* parent, const MessageBoxRequest& request) override;
    std::vector<MessageBoxRequest> shown;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // Texts of the boxes shown so far, in order.
    QStringList texts() const;
};

// The service in use; a QMessageBox-based one unless replaced.
MessageBoxService& messageBoxes();
// Installs `service` and returns the previous one (nullptr restores the default).
std::unique_ptr<MessageBoxService> setMessageBoxService(std::unique_ptr<MessageBoxService> service);

// The caption of every warning the program shows.
inline const QString kWarningCaption = QStringLiteral("Внимание");

// A warning: caption "Внимание", warning icon, OK.
void showWarning(QWidget* parent, const QString& text);
QMessageBox::StandardButton showMessage(QWidget* parent, const MessageBoxRequest& request);

// The text of a failure for the screen. Engine and framework messages may
// carry ANSI names and values (windows-1251) or UTF-8 texts; a message that is
// not valid UTF-8 is read as ANSI.
QString exceptionText(const std::exception& error);
// The standard error box of a failed command: caption the application's
// name, error icon, OK, the failure's text.
void showError(QWidget* parent, const std::exception& error);

}  // namespace kvarnis::widgets
