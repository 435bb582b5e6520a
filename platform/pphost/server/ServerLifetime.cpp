#include "ServerLifetime.h"

#include "OleAutomation.h"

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

}  // namespace hostserver
