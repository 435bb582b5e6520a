// The leak check the fixtures share: the live BSTRs and SAFEARRAYs
// (OleCounts.h: our layer's own counts, or on Windows the system allocator's
// live blocks) are counted when the guard is made, and must be back there when
// the test asks.
#pragma once

#include "tests/support/OleCounts.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace testhost {

class LeakGuard {
public:
    // User-provided, so that a fixture may hold a const guard (clang 14 asks for one).
    LeakGuard() noexcept {}

    // The counts it was made with.
    std::size_t Bstrs() const { return bstrs_; }
    std::size_t Arrays() const { return arrays_; }

    // Counts again, for a fixture that makes the guard before its own set-up.
    void Restart() { *this = LeakGuard(); }

    // Fails the running test for each count that is not back where it was:
    // something leaked, or was freed twice.
    void ExpectNoneLeft() const {
        EXPECT_EQ(platform::ole::LiveBstrCount(), bstrs_) << "a BSTR leaked or was freed twice";
        EXPECT_EQ(platform::ole::LiveSafeArrayCount(), arrays_) << "a SAFEARRAY leaked or was destroyed twice";
    }

private:
    std::size_t bstrs_ = platform::ole::LiveBstrCount();
    std::size_t arrays_ = platform::ole::LiveSafeArrayCount();
};

}  // namespace testhost
