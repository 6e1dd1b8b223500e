#include "platform/widgets/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/os/code_page.h"

namespace kvarnis::widgets {
namespace {

class DialogMessageBoxService : public MessageBoxService {
public:
    QMessageBox::StandardButton show(QWidget* parent, const MessageBoxRequest& r) override {
        QMessageBox box(r.icon, r.caption, r.text, r.buttons, parent);
        if (r.defaultButton != QMessageBox::NoButton) box.setDefaultButton(r.defaultButton);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
};

std::unique_ptr<MessageBoxService>& current() {
    static std::unique_ptr<MessageBoxService> service = std::make_unique<DialogMessageBoxService>();
    return service;
}

}  // namespace

QMessageBox::StandardButton RecordingMessageBoxService::show(QWidget*, const MessageBoxRequest& r) {
    shown.push_back(r);
    return answer;
}

QStringList RecordingMessageBoxService::texts() const {
    QStringList result;
    for (const auto& r : shown) result << r.text;
    return result;
}

MessageBoxService& messageBoxes() { return *current(); }

std::unique_ptr<MessageBoxService> setMessageBoxService(std::unique_ptr<MessageBoxService> service) {
    if (!service) service = std::make_unique<DialogMessageBoxService>();
    std::swap(service, current());
    return service;
}

QMessageBox::StandardButton showMessage(QWidget* parent, const MessageBoxRequest& request) {
    return messageBoxes().show(parent, request);
}

void showWarning(QWidget* parent, const QString& text) {
    showMessage(parent, {kWarningCaption, text, QMessageBox::Warning, QMessageBox::Ok});
}

QString exceptionText(const std::exception& error) {
    return QString::fromStdString(os::messageToUtf8(error.what()));
}

void showError(QWidget* parent, const std::exception& error) {
    QString caption = QApplication::applicationDisplayName();
    if (caption.isEmpty()) caption = QStringLiteral("Kvarnis");
    showMessage(parent, {caption, exceptionText(error), QMessageBox::Critical, QMessageBox::Ok});
}

}  // namespace kvarnis::widgets
