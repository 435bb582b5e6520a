// How long the server process runs: while any object of the host or a
// LockServer lock lives, until the host is told to quit. When it ends, the
// class object goes first, so that a new client starts a new server instead
// of reaching this one on its way out, and then the message loop ends.
#pragma once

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

}  // namespace hostserver
