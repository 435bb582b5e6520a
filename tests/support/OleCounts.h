// What the OLE implementation still holds, for the tests' leak checks:
// platform::ole::LiveBstrCount() and platform::ole::LiveSafeArrayCount().
//
// Our layer counts its BSTRs and SAFEARRAYs apart (OleLayer.h). On Windows the
// system counts neither, so both answer the blocks of the system's task
// allocator still alive, which BSTRs and arrays are made from, seen by a
// malloc spy (OANOCACHE=1 keeps the system from caching freed BSTRs). A count
// back at its start proves the same on both; Arrays(n) is what n more live
// arrays add to a count.
#pragma once

#include "platform/ole/OleAutomation.h"

#ifdef _WIN32

#include <cstddef>

namespace platform::ole {

std::size_t LiveBstrCount();
std::size_t LiveSafeArrayCount();
// While set, every allocation of the system's task allocator fails, as it
// does when memory is exhausted: SafeArrayCreate returns null.
void SetSafeArrayCreateFailure(bool fail);

// Each array is two blocks: its descriptor and its data.
constexpr std::size_t Arrays(std::size_t n) {
    return 2 * n;
}

}  // namespace platform::ole

#else

#include "platform/ole/OleLayer.h"

namespace platform::ole {
constexpr std::size_t Arrays(std::size_t n) {
    return n;
}
}  // namespace platform::ole

#endif
