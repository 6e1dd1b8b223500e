#include "platform/widgets/install_engine_dialogs.h"

#include <QApplication>
#include <memory>
#include <string>

#include "dbengine/access/rebuild/engine_dialogs.h"
#include "platform/os/code_page.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/password_dialog.h"
#include "platform/widgets/wait_window.h"

namespace kvarnis::widgets {
namespace {

// Engine texts are in the ANSI code page.
QString fromEngineText(std::string_view text) {
    return QString::fromStdString(os::ansiToUtf8(text));
}

std::string toEngineText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return os::utf8ToAnsi(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString applicationCaption() {
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QApplication::applicationName() : name;
}

}  // namespace

void InstallEngineDialogs() {
    auto& dialogs = engine::EngineDialogs();
    dialogs.askYesNo = [](std::string_view text) {
        const auto answer =
            showMessage(QApplication::activeWindow(),
                        {applicationCaption(), fromEngineText(text), QMessageBox::Question,
                         QMessageBox::Yes | QMessageBox::No});
        return answer == QMessageBox::Yes;
    };
    dialogs.showMessage = [](std::string_view text, engine::TABSMessageKind kind) {
        if (kind == engine::TABSMessageKind::Warning) {
            showWarning(QApplication::activeWindow(), fromEngineText(text));
            return;
        }
        showMessage(QApplication::activeWindow(), {applicationCaption(), fromEngineText(text),
                                                   QMessageBox::Information, QMessageBox::Ok});
    };
    dialogs.askPassword = []() -> std::optional<std::string> {
        TABSPassDialog dialog(QApplication::activeWindow());
        const auto password = dialog.ask();
        if (!password) return std::nullopt;
        return toEngineText(*password);
    };
    dialogs.makeWaitWindow = []() -> std::unique_ptr<engine::TABSWaitWindow> {
        return std::make_unique<TfrmWait>();
    };
}

}  // namespace kvarnis::widgets
