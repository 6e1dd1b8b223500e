#pragma once
// How the grid family reports a failed command: the failure's text as a
// warning through the message-box service; the silent abort shows nothing
// (whoever aborted has said what there was to say).

#include <exception>

class QWidget;

namespace kvarnis::widgets::grid {

void showFailure(QWidget* parent, const std::exception& error);

}  // namespace kvarnis::widgets::grid
