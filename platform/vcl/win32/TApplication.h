// The system's half of the application object: its hidden window, which
// carries the title and the taskbar entry and owns every form and every
// box, the message loop, the end of the session, and the watch over the
// calls to the presentation program.
#pragma once

#include "platform/ole/TextConversion.h"
#include "platform/ole/WindowsOwners.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/win32/Classes.h"
#include "platform/vcl/win32/HostCallWait.h"

#include <functional>
#include <string>
#include <string_view>

// The title a program of that executable path carries: the file name after
// the last "\", cut at its first ".", every character after the first
// lower-cased (CharLowerBuffW). The path is UTF-16 as the system reports it.
std::wstring ApplicationTitleFromPath(std::wstring_view path);

class TApplication::Backend {
public:
    // Takes the title from the running executable and the icon "MAINICON"
    // from its resources, and creates the hidden window. The command line is not read.
    Backend(TApplication& application, int& argc, char** argv, const TNoDisplayLine& noDisplayLine);
    explicit Backend(TApplication& application);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // The hidden window: it owns every form and every error box.
    HWND Handle() const noexcept { return window_.Get(); }

private:
    friend class TApplication;

    void SetMainForm(TForm* form) noexcept { mainForm_ = form; }
    TForm* MainForm() const noexcept { return mainForm_; }
    // The main form, then the taskbar entry (the hidden window, of no size).
    void ShowMainForm();
    void RunLoop();
    void EndLoop();
    void EndAskedUnderCommand() noexcept {}
    void RunCommand(const std::function<void()>& handler) { hostWait_.Watch(handler); }
    // Each release is a call to the presentation program: one that hangs
    // holds the exit platform::vcl::kHostReleaseAtExitBound at most.
    void RunOrderlyExit(const std::function<void()>& orderlyExit);
    // The busy cursor is the host call watch's, which ends with the call.
    void EndBusy() noexcept {}
    void ShowErrorBox(const std::string& text);
    // The box that asks whether to wait longer for the presentation program;
    // true to wait.
    bool AskToWaitForHost();
    // Shows a box of the system, modal over every window of the program; the
    // focus goes back where it was.
    void ShowModal(const std::function<void()>& box);
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void EndSession();

    TApplication& application_;
    UniqueWindow window_;
    TForm* mainForm_ = nullptr;
    HostCallWait hostWait_{[this] { return AskToWaitForHost(); }};
};
