#include "platform/widgets/grid/record_questions.h"

#include "platform/widgets/message_box.h"

namespace kvarnis::widgets::grid {
namespace {

bool askYesNo(QWidget* parent, const QString& text) {
    const MessageBoxRequest request{QStringLiteral("Подтверждение"), text, QMessageBox::Question,
                                    QMessageBox::Yes | QMessageBox::No};
    return showMessage(parent, request) == QMessageBox::Yes;
}

}  // namespace

bool confirmRecordDelete(QWidget* parent) {
    return askYesNo(parent, QStringLiteral("Удалить запись?"));
}

bool confirmDiscardChanges(QWidget* parent) {
    return askYesNo(parent, QStringLiteral("Отменить изменения для этой записи?"));
}

}  // namespace kvarnis::widgets::grid
