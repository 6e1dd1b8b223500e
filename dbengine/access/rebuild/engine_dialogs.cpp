#include "dbengine/access/rebuild/engine_dialogs.h"

namespace kvarnis::engine {

TABSEngineDialogs& EngineDialogs() {
    static TABSEngineDialogs dialogs;
    return dialogs;
}

}  // namespace kvarnis::engine
