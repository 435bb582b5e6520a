// A bound on how long the server's last step may take.
#pragma once

#include "platform/ole/OleAutomation.h"
#include "platform/ole/WindowsOwners.h"

namespace hosts::builtin::server {

// Ends the process when closing the apartment takes longer than its time:
// Wine's CoUninitialize waits for a call that reached the apartment after its
// loop had ended and never returns (Windows serves such calls while it
// waits). Armed once the loop has ended; the class object is revoked by then,
// so nothing of the server is left behind.
class ShutdownDeadline {
public:
    ShutdownDeadline() noexcept = default;
    ~ShutdownDeadline();
    ShutdownDeadline(const ShutdownDeadline&) = delete;
    ShutdownDeadline& operator=(const ShutdownDeadline&) = delete;

    void Arm(DWORD timeoutMs);

private:
    static DWORD WINAPI Watch(LPVOID self);

    UniqueHandle done_;
    UniqueHandle watcher_;  // closed before done_, which it waits on
    DWORD timeoutMs_ = 0;
};

}  // namespace hosts::builtin::server
