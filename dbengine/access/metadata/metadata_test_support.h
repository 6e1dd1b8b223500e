#pragma once
// Helpers shared by the metadata tests: the native code and text of the
// engine exception a call raises.

#include <cstdint>
#include <string>

#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {

struct RaisedError {
    std::int32_t code = 0;
    std::string text;
};

// What engine exception `fn` raises; code 0 when it raises none.
template <class Fn>
RaisedError ErrorOf(Fn&& fn) {
    try {
        fn();
    } catch (const EABSException& e) {
        return {e.nativeError(), e.what()};
    }
    return {};
}

}  // namespace kvarnis::engine
