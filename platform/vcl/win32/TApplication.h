// The application object: the title, the icon, its hidden window, the event
// loop, the error box, and the dispatch in which every click handler runs.
#pragma once

#include "platform/vcl/ClickDispatch.h"
#include "platform/vcl/win32/Classes.h"
#include "platform/vcl/win32/HostCallWait.h"
#include "platform/vcl/win32/WideText.h"
#include "rules/MessageText.h"

#include <functional>
#include <string>
#include <string_view>

class TForm;

// The title a program of that executable path carries: the file name after
// the last "\", cut at its first ".", every character after the first
// lower-cased (CharLowerBuffW). The path is UTF-16 as the system reports it.
std::wstring ApplicationTitleFromPath(std::wstring_view path);
// A GUI program always has the desktop to open its windows on.
inline bool DisplayAvailable() {
    return true;
}

class TApplication {
public:
    // What to print when there is no display: never, on this system.
    using TNoDisplayLine = std::function<std::string(std::string_view reason)>;

    // Takes the title from the running executable and the icon "MAINICON"
    // from its resources, and creates the hidden window that carries the
    // title and the taskbar entry. The command line is not read.
    TApplication(int& argc, char** argv, const TNoDisplayLine& noDisplayLine = {});
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // UTF-8.
    const std::string& Title() const noexcept { return title_; }
    void SetTitle(std::string title);
    HICON Icon() const noexcept { return icon_; }
    // The hidden window: it owns every form and every error box.
    HWND Handle() const noexcept { return window_; }

    // The first form registered becomes the main form: closing it ends the loop.
    void CreateForm(TForm* form);
    TForm* MainForm() const noexcept { return mainForm_; }

    // Shows the main form (maximised or minimised when the process was
    // started with that request, normal otherwise), then the taskbar entry
    // (the hidden window, of no size), and runs the event loop
    // until Terminate, or until the session ends; then the orderly exit.
    // When the session ends, that exit has run before the system is told
    // that the program may go. The orderly exit has vcl::kHostReleaseAtExitBound
    // to end; a presentation program that keeps it waiting longer is left
    // behind, and the process ends with exit status 0.
    void Run(std::function<void()> orderlyExit = {});
    // Ends the event loop (at once when it runs, or as soon as Run starts);
    // under a running command, once that command has ended.
    void Terminate();
    bool Terminated() const noexcept { return terminated_; }

    // While a command's call to the presentation program is out: the busy
    // cursor, and the box that asks whether to wait longer (HostCallWait.h).
    // From when the thread's apartment has opened until just before it closes.
    void WatchHostCalls();
    void EndHostCallWatch() noexcept;

    // A GUI program of this system gets no termination signals: log-off and
    // shutdown arrive as messages, which end the loop (after a running
    // command, which the session waits for). Nothing to do.
    void HandleTerminationSignals() {}

    // The error box: the message by the "." rule, as much of it as fits the
    // screen (rules::ShownText), the title as caption, one
    // OK button, the error icon, owned by the hidden window and modal over
    // every window of the program; the focus goes back where it was.
    void ShowException(const std::string& message);

    // How the failure being handled reads as a message (see ClickDispatch.h);
    // StandardExceptionMessage until one is set.
    void SetExceptionMessage(TExceptionMessage messageOf);

    // Runs a click handler so that no failure leaves it: a failure is shown
    // in the error box and the loop goes on. Its calls to the presentation
    // program are watched while it runs.
    void Dispatch(const std::function<void()>& handler) noexcept;

private:
    // The box that asks whether to wait longer for the presentation program;
    // true to wait.
    bool AskToWaitForHost();
    // Shows a box of the system, modal over every window of the program; the
    // focus goes back where it was.
    void ShowModal(const std::function<void()>& box);
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void EndSession();
    void RunOrderlyExit();

    std::string title_;
    HICON icon_ = nullptr;
    HWND window_ = nullptr;
    TForm* mainForm_ = nullptr;
    TExceptionMessage exceptionMessage_;
    std::function<void()> orderlyExit_;
    bool terminated_ = false;
    bool running_ = false;
    HostCallWait hostWait_{[this] { return AskToWaitForHost(); }};
};

// The one application object, while it exists.
extern TApplication* Application;
