#include "registry/pages/connection_check.h"

#include <QString>

#include "platform/widgets/message_box.h"

namespace kvarnis::registry {

void runWithConnectionCheck(QWidget* parent, const ConnectionTest& connected,
                            const std::function<void()>& command) {
    try {
        if (!connected || !connected()) {
            widgets::showWarning(parent, QStringLiteral("Нет связи с базой данных"));
            throw CommandAborted{};
        }
        command();
    } catch (...) {
        widgets::showWarning(parent, QStringLiteral("Создайте или откройте базу данных"));
    }
}

}  // namespace kvarnis::registry
