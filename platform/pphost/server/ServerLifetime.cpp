#include "ServerLifetime.h"

#include <utility>

namespace hostserver {

ServerLifetime::ServerLifetime(std::function<void()> stopServing) : stopServing_(std::move(stopServing)) {}

void ServerLifetime::Lock() {
    CoAddRefServerProcess();
}

void ServerLifetime::Unlock() {
    if (CoReleaseServerProcess() == 0) Stop();
}

void ServerLifetime::Stop() {
    if (stopping_) return;
    stopping_ = true;
    if (stopServing_) stopServing_();
    // Taken once the call or release that got here has been answered.
    PostQuitMessage(0);
}

void RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void ServeLastCalls(DWORD quietMs, DWORD limitMs) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (GetTickCount64() < end) {
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, quietMs, QS_ALLINPUT) != WAIT_OBJECT_0) return;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

ShutdownDeadline::~ShutdownDeadline() {
    if (watcher_) {
        SetEvent(done_);
        WaitForSingleObject(watcher_, INFINITE);
        CloseHandle(watcher_);
    }
    if (done_) CloseHandle(done_);
}

void ShutdownDeadline::Arm(DWORD timeoutMs) {
    if (watcher_) return;
    timeoutMs_ = timeoutMs;
    done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done_) return;
    watcher_ = CreateThread(
        nullptr, 0,
        [](LPVOID self) -> DWORD {
            const auto* deadline = static_cast<const ShutdownDeadline*>(self);
            if (WaitForSingleObject(deadline->done_, deadline->timeoutMs_) == WAIT_TIMEOUT)
                TerminateProcess(GetCurrentProcess(), 0);
            return 0;
        },
        this, 0, nullptr);
}

}  // namespace hostserver
