// A bound on the orderly exit. The exit lets go of what the program holds of
// the presentation program, each release a call to that other process, which
// a program that hangs never answers. Once the bound has passed the process
// ends there, with exit status 0: the window has gone before, and what is
// left waiting is the other process's.
#pragma once

#include "platform/ole/WindowsOwners.h"

#include <chrono>

class ExitDeadline {
public:
    // From now on; the exit has the whole bound until the owner goes.
    explicit ExitDeadline(std::chrono::milliseconds bound) noexcept;

private:
    // Its going, before the bound, waits for nothing: no callback runs then.
    UniqueQueueTimer timer_;
};
