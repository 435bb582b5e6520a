// How long the server process runs: while any object of the host or a
// LockServer lock lives, until the host is told to quit. When it ends, the
// class object goes first, so that a new client starts a new server instead
// of reaching this one on its way out, and then the message loop ends.
#pragma once

#include "OleAutomation.h"

#include <functional>

namespace hostserver {

class ServerLifetime {
public:
    // stopServing takes the class object out of COM's table; it runs once.
    explicit ServerLifetime(std::function<void()> stopServing);
    ServerLifetime(const ServerLifetime&) = delete;
    ServerLifetime& operator=(const ServerLifetime&) = delete;

    // An object or a lock comes (CoAddRefServerProcess).
    void Lock();
    // One goes (CoReleaseServerProcess); the last one ends the server.
    void Unlock();
    // Quit, or the last lock gone: no new clients, and the message loop ends.
    void Stop();
    bool Stopping() const noexcept { return stopping_; }

private:
    std::function<void()> stopServing_;
    bool stopping_ = false;
};

// Runs the thread's message loop, through which COM hands the apartment its
// calls, until Stop.
void RunMessageLoop();

// After the loop: goes on serving the calls that were already on their way
// (the answer to Quit still to be sent, the clients' last releases) until
// none has come for quietMs, for at most limitMs. Without it the process
// could end before Quit's answer has left, and the client would see the call
// fail.
void ServeLastCalls(DWORD quietMs, DWORD limitMs);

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
    HANDLE done_ = nullptr;
    HANDLE watcher_ = nullptr;
    DWORD timeoutMs_ = 0;
};

}  // namespace hostserver
