/*
 * Ends the process with exit code 0 if shutdown outlasts the armed time. A watcher thread waits on
 * an event; the destructor sets it and joins the thread before closing the handles, since the
 * thread reads this object.
 */
#include "ShutdownDeadline.h"

namespace hostserver {

ShutdownDeadline::~ShutdownDeadline() {
    if (watcher_) {
        SetEvent(done_);
        WaitForSingleObject(watcher_, INFINITE);
        CloseHandle(watcher_);
    }
    if (done_) CloseHandle(done_);
}

void ShutdownDeadline::Arm(DWORD timeoutMs) {
    // Once a watcher runs, the first timeout stands.
    if (watcher_) return;
    timeoutMs_ = timeoutMs;
    done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done_) return;
    watcher_ = CreateThread(nullptr, 0, &ShutdownDeadline::Watch, this, 0, nullptr);
}

DWORD WINAPI ShutdownDeadline::Watch(LPVOID self) {
    const auto* deadline = static_cast<const ShutdownDeadline*>(self);
    if (WaitForSingleObject(deadline->done_, deadline->timeoutMs_) == WAIT_TIMEOUT)
        TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}

}  // namespace hostserver
