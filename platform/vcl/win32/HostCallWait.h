// The wait for the presentation program while a command's call to it is out,
// as the thread's COM message filter. Once a call has been out for
// platform::vcl::kBusyCursorAfter, the busy cursor shows, over the program's windows
// too, until the command ends. Once it has been out for
// platform::vcl::kNotAnsweringAfter, or at once when a close or the end of the session
// waits for the command, the program is asked whether to wait longer; to stop
// waiting cancels the call, which then fails with RPC_E_CALL_CANCELED. A call
// that a busy program turns away for later is tried again for as long.
//
// COM asks the filter only when a message arrives: while a command runs, a
// timer of the process's timer queue posts the owner window a tick.
#pragma once

#include "platform/ole/ComObject.h"
#include "platform/ole/OleAutomation.h"
#include "platform/ole/WindowsOwners.h"

#include <functional>

class HostCallWait final : public ComObject<IMessageFilter, IID_IMessageFilter> {
public:
    // askToWait asks the user and says whether to wait longer.
    explicit HostCallWait(std::function<bool()> askToWait);
    ~HostCallWait() override;

    // Becomes the thread's message filter (its apartment open), until Revoke.
    void Register();
    void Revoke() noexcept;
    // The window the ticks go to (the application's hidden one).
    void SetTickWindow(HWND window) noexcept { tickWindow_ = window; }

    // Runs a command, each of its calls watched; the busy cursor goes as it ends.
    void Watch(const std::function<void()>& command);

    // The message that the timer posts.
    static constexpr UINT kTickMessage = WM_APP + 1;

    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override;
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD tickCount, DWORD rejectType) override;
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD tickCount, DWORD pendingType) override;

private:
    // Owned by the application object: COM's references end nothing.
    void LastReleased() noexcept override {}
    void BeginCommand();
    void EndCommand() noexcept;
    // A close of the window, or of the program, that came after the last answer.
    bool CloseWaits() const;
    void ShowBusyCursor();

    std::function<bool()> askToWait_;
    HWND tickWindow_ = nullptr;
    UniqueQueueTimer ticker_;
    // COM's count of the running call (milliseconds since it began) at the last look.
    DWORD lastTickCount_ = 0;
    // When the box asks next, counted from the call's beginning.
    ULONGLONG askAfter_ = 0;
    // When the user last answered (GetTickCount, as a message's time is).
    DWORD answeredAt_ = 0;
    bool asking_ = false;
    bool stopped_ = false;
    MessageFilterRegistration registration_;
};

// Whether the busy cursor shows over the program's windows now.
bool HostBusyCursorShown() noexcept;
// A close or the end of the session waits for the running command: while one
// of its calls is out, the box asks at once.
void AskAboutHostWaitNow() noexcept;
