#include "hosts/builtin/server/ServerLifetime.h"

#include "platform/ole/OleAutomation.h"

#include <utility>

namespace hosts::builtin::server {
namespace {

// The one lifetime whose wait for a client runs (a thread's timer carries no data of its own).
ServerLifetime* waiting = nullptr;

}  // namespace

ServerLifetime::ServerLifetime(std::function<void()> stopServing) : stopServing_(std::move(stopServing)) {}

ServerLifetime::~ServerLifetime() {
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
    waiting = this;
    waitTimer_.Reset(SetTimer(nullptr, 0, waitMs, &ServerLifetime::WaitEnded));
}

// One wait, one call: its owner kills the timer here. A timer that no
// lifetime owns any more was killed by the one that let it go, and this is a
// message of it that was already on its way.
void CALLBACK ServerLifetime::WaitEnded(HWND, UINT, UINT_PTR timer, DWORD) {
    ServerLifetime* lifetime = waiting;
    if (!lifetime || lifetime->waitTimer_.Get() != timer) return;
    lifetime->waitTimer_.Reset();
    waiting = nullptr;
    if (!lifetime->claimed_) lifetime->Stop();
}

}  // namespace hosts::builtin::server
