#include "platform/widgets/grid/show_failure.h"

#include "platform/dataset/database_error.h"
#include "platform/widgets/grid/grid_text.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::widgets::grid {

void showFailure(QWidget* parent, const std::exception& error) {
    if (dynamic_cast<const dataset::EAbort*>(&error)) return;
    showWarning(parent, failureText(error));
}

}  // namespace kvarnis::widgets::grid
