#include "platform/vcl/win32/HostCallWait.h"

#include "platform/vcl/HostWait.h"

#include <utility>

namespace {

// How often the ticks come while a command runs.
constexpr DWORD kTickMs = 100;
// How soon a call that a busy program turned away is tried again.
constexpr DWORD kRetryMs = 100;

// The one filter that watches a command now, and whether it shows the busy cursor.
HostCallWait* watching = nullptr;
bool busyCursorShown = false;
bool askNow = false;

void CALLBACK PostTick(PVOID window, BOOLEAN) {
    PostMessageW(static_cast<HWND>(window), HostCallWait::kTickMessage, 0, 0);
}

ULONGLONG Milliseconds(std::chrono::milliseconds duration) {
    return static_cast<ULONGLONG>(duration.count());
}

// Whether a window is one of this thread's, as the program's windows are.
bool OursUnderCursor(POINT& at) {
    if (!GetCursorPos(&at)) return false;
    const HWND under = WindowFromPoint(at);
    return under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId();
}

// The cursor that the window under it asks for, now that the wait is over:
// the mouse need not move for it to come back.
void RefreshCursor() {
    POINT at{};
    if (!OursUnderCursor(at)) return;
    const HWND under = WindowFromPoint(at);
    const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
}

}  // namespace

bool HostBusyCursorShown() noexcept {
    return busyCursorShown;
}

void AskAboutHostWaitNow() noexcept {
    if (watching) askNow = true;
}

HostCallWait::HostCallWait(std::function<bool()> askToWait) : askToWait_(std::move(askToWait)) {}

HostCallWait::~HostCallWait() {
    if (watching == this) watching = nullptr;
}

void HostCallWait::Register() {
    if (registration_) return;
    IMessageFilter* previous = nullptr;
    if (SUCCEEDED(CoRegisterMessageFilter(this, &previous))) registration_.Reset(previous);
}

void HostCallWait::Revoke() noexcept {
    registration_.Reset();
}

void HostCallWait::Watch(const std::function<void()>& command) {
    // Every way out of the command ends the watch.
    struct End {
        HostCallWait& wait;
        ~End() { wait.EndCommand(); }
    };
    BeginCommand();
    const End end{*this};
    command();
}

void HostCallWait::BeginCommand() {
    watching = this;
    askNow = false;
    lastTickCount_ = 0;
    askAfter_ = Milliseconds(platform::vcl::kNotAnsweringAfter);
    answeredAt_ = GetTickCount();
    stopped_ = false;
    HANDLE timer = nullptr;
    if (tickWindow_ &&
        CreateTimerQueueTimer(&timer, nullptr, &PostTick, tickWindow_, kTickMs, kTickMs, WT_EXECUTEDEFAULT)) {
        ticker_.Reset(timer);
    }
}

void HostCallWait::EndCommand() noexcept {
    ticker_.Reset();
    if (tickWindow_) {
        MSG tick;
        while (PeekMessageW(&tick, tickWindow_, kTickMessage, kTickMessage, PM_REMOVE)) {
        }
    }
    watching = nullptr;
    askNow = false;
    if (busyCursorShown) {
        busyCursorShown = false;
        RefreshCursor();
    }
}

DWORD HostCallWait::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) {
    return SERVERCALL_ISHANDLED;
}

DWORD HostCallWait::RetryRejectedCall(HTASK, DWORD tickCount, DWORD rejectType) {
    // A program that is busy for now: tried again for a few seconds. One
    // that refuses the call: no use trying again.
    if (rejectType != SERVERCALL_RETRYLATER || tickCount >= Milliseconds(platform::vcl::kNotAnsweringAfter)) {
        return static_cast<DWORD>(-1);
    }
    return kRetryMs;
}

bool HostCallWait::CloseWaits() const {
    const auto since = [this](const MSG& message) { return static_cast<LONG>(message.time - answeredAt_) >= 0; };
    MSG message;
    if (PeekMessageW(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) && since(message)) return true;
    return PeekMessageW(&message, nullptr, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_NOREMOVE) &&
           (message.wParam & 0xFFF0) == SC_CLOSE && since(message);
}

void HostCallWait::ShowBusyCursor() {
    busyCursorShown = true;
    // Over the program's windows; the mouse moves meanwhile wait in the queue,
    // so the cursor is set again at each look rather than only as it moves.
    POINT at{};
    if (OursUnderCursor(at)) SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
}

DWORD HostCallWait::MessagePending(HTASK, DWORD tickCount, DWORD) {
    if (tickWindow_) {
        MSG tick;
        while (PeekMessageW(&tick, tickWindow_, kTickMessage, kTickMessage, PM_REMOVE)) {
        }
    }
    // COM counts each call from its beginning: a count below the last one is the next call's.
    if (tickCount < lastTickCount_) {
        askAfter_ = Milliseconds(platform::vcl::kNotAnsweringAfter);
        stopped_ = false;
    }
    lastTickCount_ = tickCount;
    if (stopped_) return PENDINGMSG_CANCELCALL;
    if (asking_ || watching != this) return PENDINGMSG_WAITDEFPROCESS;

    const ULONGLONG elapsed = tickCount;
    const bool ask = askNow || elapsed >= askAfter_ || CloseWaits();
    if (ask || elapsed >= Milliseconds(platform::vcl::kBusyCursorAfter)) ShowBusyCursor();
    if (!ask) return PENDINGMSG_WAITDEFPROCESS;

    askNow = false;
    asking_ = true;
    const ULONGLONG asked = GetTickCount64();
    bool waitLonger = true;
    try {
        waitLonger = !askToWait_ || askToWait_();
    } catch (...) {
        // A box that could not be shown asks nothing: the wait goes on.
    }
    asking_ = false;
    // What asked while the box was up (the box's loop dispatched a close) has had its answer.
    askNow = false;
    answeredAt_ = GetTickCount();
    if (!waitLonger) {
        stopped_ = true;
        return PENDINGMSG_CANCELCALL;
    }
    askAfter_ = elapsed + (GetTickCount64() - asked) + Milliseconds(platform::vcl::kNotAnsweringAfter);
    ShowBusyCursor();
    return PENDINGMSG_WAITDEFPROCESS;
}
