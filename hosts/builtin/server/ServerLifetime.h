// How long the server process runs: while any object of the host or a
// LockServer lock lives, until the host is told to quit, and no longer than a
// while when no client ever comes (COM started it for a client that failed
// or was ended before its call arrived). When it ends, the
// class object goes first, so that a new client starts a new server instead
// of reaching this one on its way out, and then the message loop ends.
#pragma once

#include "platform/ole/OleAutomation.h"
#include "platform/ole/WindowsOwners.h"

#include <functional>

namespace hosts::builtin::server {

class ServerLifetime {
public:
    // stopServing takes the class object out of COM's table; it runs once.
    explicit ServerLifetime(std::function<void()> stopServing);
    ~ServerLifetime();
    ServerLifetime(const ServerLifetime&) = delete;
    ServerLifetime& operator=(const ServerLifetime&) = delete;

    // An object or a lock comes (CoAddRefServerProcess).
    void Lock();
    // One goes (CoReleaseServerProcess); the last one ends the server.
    void Unlock();
    // Quit, or the last lock gone: no new clients, and the message loop ends.
    void Stop();
    bool Stopping() const noexcept { return stopping_; }

    // Stops the server when nothing has come (no object, no lock) within
    // that many milliseconds from now; a timer of the thread's message loop.
    void StopUnlessClaimedWithin(UINT waitMs);
    bool Claimed() const noexcept { return claimed_; }

private:
    static void CALLBACK WaitEnded(HWND, UINT, UINT_PTR timer, DWORD);

    std::function<void()> stopServing_;
    bool stopping_ = false;
    bool claimed_ = false;
    UniqueThreadTimer waitTimer_;
};

}  // namespace hosts::builtin::server
