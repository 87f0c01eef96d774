// Keeps C++ exceptions inside the library: an exported function answers a result code whatever happens.
#pragma once

#include "TQX09USB30/TQXResultCodes.h"

#include <cerrno>
#include <cstdint>
#include <new>

namespace tqx::board {

template <class Body> uint32_t guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return TQXOsError(ENOMEM);
    } catch (...) {
        return kTQXInternalError;
    }
}

} // namespace tqx::board
