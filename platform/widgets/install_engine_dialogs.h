#pragma once
// The GUI's side of the engine's dialogs: the repair question and the
// engine's messages through the message-box service, the password dialog
// and the wait window.

namespace kvarnis::widgets {

// Fills engine::EngineDialogs(); called once, after the QApplication exists.
void InstallEngineDialogs();

}  // namespace kvarnis::widgets
