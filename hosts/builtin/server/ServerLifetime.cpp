#include "hosts/builtin/server/ServerLifetime.h"

#include "platform/ole/OleAutomation.h"

#include <utility>

namespace hostserver {
namespace {

// The one lifetime whose wait for a client runs (a thread's timer carries no data of its own).
ServerLifetime* waiting = nullptr;

}  // namespace

ServerLifetime::ServerLifetime(std::function<void()> stopServing) : stopServing_(std::move(stopServing)) {}

ServerLifetime::~ServerLifetime() {
    if (waitTimer_) KillTimer(nullptr, waitTimer_);
    if (waiting == this) waiting = nullptr;
}

void ServerLifetime::Lock() {
    claimed_ = true;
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

void ServerLifetime::StopUnlessClaimedWithin(UINT waitMs) {
    if (waitTimer_) KillTimer(nullptr, waitTimer_);
    waiting = this;
    waitTimer_ = SetTimer(nullptr, 0, waitMs, &ServerLifetime::WaitEnded);
}

void CALLBACK ServerLifetime::WaitEnded(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    ServerLifetime* lifetime = waiting;
    if (!lifetime || lifetime->waitTimer_ != timer) return;
    lifetime->waitTimer_ = 0;
    waiting = nullptr;
    if (!lifetime->claimed_) lifetime->Stop();
}

}  // namespace hostserver
