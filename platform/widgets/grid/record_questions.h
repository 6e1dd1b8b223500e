#pragma once
// The questions the grid and the navigator ask before they drop a record or
// its changes. Both go through the message-box service (Yes/No).

class QWidget;

namespace kvarnis::widgets::grid {

// "Удалить запись?": true when the user answers Yes.
bool confirmRecordDelete(QWidget* parent);
// "Отменить изменения для этой записи?": true when the user answers Yes.
bool confirmDiscardChanges(QWidget* parent);

}  // namespace kvarnis::widgets::grid
