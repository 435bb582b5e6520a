// The code a failure becomes where it would cross a COM boundary, which no
// exception may cross.
#pragma once

#include "platform/ole/OleAutomation.h"

#include <new>

namespace platform::ole {

// Called from a catch handler: E_OUTOFMEMORY when memory ran out, otherwise
// the code the caller names for a failure it cannot tell apart.
inline HRESULT CodeOfCurrentFailure(HRESULT otherwise) noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        // Any other failure has no code of its own.
        return otherwise;
    }
}

}  // namespace platform::ole
