// How the program's thread waits for a call to the presentation program that
// is out on another thread: the host that makes such calls is given a wait of
// this kind, and the window's platform supplies it (the busy cursor, the box
// that asks whether to go on waiting, the event loop kept running).
#pragma once

#include <chrono>
#include <functional>

// One call that is out.
struct THostCall {
    // Waits up to the time given for the call to end; whether it has.
    std::function<bool(std::chrono::milliseconds)> finished;
    // When the call was made.
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
    // Whether the user may stop waiting (the box may ask); false for a call
    // with a bound of its own, which the wait only shows.
    bool mayStop = true;
};

// Waits until the call has ended (true) or the user stopped waiting (false).
using THostCallWait = std::function<bool(const THostCall& call)>;
