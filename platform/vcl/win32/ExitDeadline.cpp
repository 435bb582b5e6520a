#include "platform/vcl/win32/ExitDeadline.h"

namespace {

// On a thread of the timer queue, while the exit's thread waits: nothing
// more of the process runs, so nothing that thread holds is waited on.
void CALLBACK EndTheProcess(PVOID, BOOLEAN) {
    TerminateProcess(GetCurrentProcess(), 0);
}

}  // namespace

ExitDeadline::ExitDeadline(std::chrono::milliseconds bound) noexcept {
    HANDLE timer = nullptr;
    if (CreateTimerQueueTimer(&timer, nullptr, &EndTheProcess, nullptr, static_cast<DWORD>(bound.count()), 0,
                              WT_EXECUTEONLYONCE)) {
        timer_.Reset(timer);
    }
}
