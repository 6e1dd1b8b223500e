#pragma once
// The connection check every command of the registry pages runs inside:
// without a connected subdivision whose UCHET register is open it says "Нет
// связи с базой данных"; any failure inside the check (that refusal included)
// ends with "Создайте или откройте базу данных" and the command does nothing
// more. Both are warnings over `parent`.

#include <functional>

class QWidget;

namespace kvarnis::registry {

// Whether the subdivision database is connected and its UCHET register open.
using ConnectionTest = std::function<bool()>;

void runWithConnectionCheck(QWidget* parent, const ConnectionTest& connected,
                            const std::function<void()>& command);

// Raised inside a checked command to end it with the second message.
struct CommandAborted {};

}  // namespace kvarnis::registry
