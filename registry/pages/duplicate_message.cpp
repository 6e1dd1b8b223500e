/*
 * Installs one OnPostError handler that shows the same message whatever the engine reported and
 * then ends the post silently.
 */
#include "registry/pages/duplicate_message.h"

#include "platform/dataset/dataset.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::registry {

void answerRefusedPostsAsDuplicates(dataset::TDataSet& table, QWidget* parent) {
    table.OnPostError = [parent](dataset::TDataSet&, dataset::EDatabaseError&,
                                 dataset::TDataAction& action) {
        // The quoted letter is the Cyrillic capital Ха.
        widgets::showMessage(
            parent,
            {QStringLiteral("СООБЩЕНИЕ"),
             QStringLiteral("Такая запись уже существует. Измените или отмените запись \"Х\""),
             QMessageBox::NoIcon, QMessageBox::Ok});
        // The abort surfaces as EAbort, which the pages catch without showing an error of their
        // own.
        action = dataset::daAbort;
    };
}

}  // namespace kvarnis::registry
