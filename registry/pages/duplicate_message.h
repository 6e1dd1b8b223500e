#pragma once
// The dictionaries' answer to a refused post: whatever the engine's reason (in
// practice a duplicate under a unique index) one message, "Такая запись уже
// существует...", and a silent abort that leaves the record in edit or insert
// with the user's input.

class QWidget;

namespace kvarnis::dataset {
class TDataSet;
}

namespace kvarnis::registry {

// Installs that answer as `table`'s OnPostError, the message shown over `parent`.
void answerRefusedPostsAsDuplicates(dataset::TDataSet& table, QWidget* parent);

}  // namespace kvarnis::registry
