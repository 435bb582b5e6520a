#include "hosts/builtin/server/ShutdownDeadline.h"

namespace hosts::builtin::server {

ShutdownDeadline::~ShutdownDeadline() {
    // The watcher is told the process ends on its own, and has ended, before its handles go.
    if (watcher_) {
        SetEvent(done_.Get());
        WaitForSingleObject(watcher_.Get(), INFINITE);
    }
}

void ShutdownDeadline::Arm(DWORD timeoutMs) {
    if (watcher_) return;
    timeoutMs_ = timeoutMs;
    done_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done_) return;
    watcher_.Reset(CreateThread(nullptr, 0, &ShutdownDeadline::Watch, this, 0, nullptr));
}

DWORD WINAPI ShutdownDeadline::Watch(LPVOID self) {
    const auto* deadline = static_cast<const ShutdownDeadline*>(self);
    if (WaitForSingleObject(deadline->done_.Get(), deadline->timeoutMs_) == WAIT_TIMEOUT)
        TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}

}  // namespace hosts::builtin::server
