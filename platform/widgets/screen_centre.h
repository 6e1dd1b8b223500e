#pragma once
// Placing a top-level window in the middle of the screen it is on.

class QWidget;

namespace kvarnis::widgets {

// Moves `window` so that its frame is centred on the available area of its
// screen (the primary screen when it has none yet).
void centreOnScreen(QWidget* window);

}  // namespace kvarnis::widgets
