// The application object: the title, the event loop, the error box, and the
// dispatch in which every click handler runs. One declaration, what the
// program's code sees; the backend of the system built holds the rest
// (qt/TApplication.h over Qt Widgets, win32/TApplication.h over the
// system's windows), and each backend's file defines what is its own.
#pragma once

#include "platform/vcl/ClickDispatch.h"
#include "platform/vcl/HostCallWait.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TForm;

// Whether there is a display to open the program's windows on. A GUI program
// of Windows always has the desktop; elsewhere a platform plugin of Qt that
// needs none was asked for, or an X11 or Wayland display is named.
bool DisplayAvailable();

class TApplication {
public:
    // What to print when the toolkit cannot start on the display, for its reason.
    using TNoDisplayLine = std::function<std::string(std::string_view reason)>;

    // Starts the toolkit for the program's command line; takes the title from
    // the running executable and the icon from the program's resources.
    // Where Qt finds no display to open windows on (none named, or the one
    // named gone or refusing this program) it does not return: noDisplayLine's
    // line goes to stderr and the process ends with exit status 1, where Qt
    // itself would abort; what Qt says while it starts is held back until
    // then and told as usual once it has started. On Windows the command line
    // is not read, and the hidden window that carries the title and the
    // taskbar entry is made.
    TApplication(int& argc, char** argv, const TNoDisplayLine& noDisplayLine = {});
    // The same over the toolkit as the process has started it already (a
    // test's QApplication).
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // UTF-8.
    const std::string& Title() const noexcept { return title_; }
    // Sets the title, the error box's caption; under Qt also the program's
    // name to the desktop, on Windows the taskbar entry's text.
    void SetTitle(std::string title);
    // The desktop entry the program's windows belong to, without ".desktop":
    // Wayland's app id, by which a desktop finds the entry's name and icon.
    // Nothing on Windows, whose taskbar goes by the executable.
    void SetDesktopFileName(const std::string& name);

    // The first form registered becomes the main form: closing it ends the
    // loop, while this is the application object.
    void CreateForm(TForm* form);
    TForm* MainForm() const noexcept;

    // Shows the main form with the focus on its first control in tab order
    // (on Windows maximised or minimised when the process was started with
    // that request, then the taskbar entry), runs the event loop until
    // Terminate, or on Windows until the session ends; then the orderly exit.
    // When the session ends, that exit has run before the system is told
    // that the program may go. On Windows the orderly exit has
    // platform::vcl::kHostReleaseAtExitBound to end: a presentation program that keeps
    // it waiting longer is left behind, and the process ends with exit status 0.
    void Run(std::function<void()> orderlyExit = {});
    // Ends the event loop (at once when it runs, or as soon as Run starts);
    // under a running command, once that command has ended.
    void Terminate();
    bool Terminated() const noexcept { return terminated_; }

    // While a command's call to the presentation program is out, Windows
    // shows the busy cursor and the box that asks whether to wait longer
    // from the thread's apartment (a message filter, HostCallWait.h): from
    // when the apartment has opened until just before it closes. Under Qt
    // nothing is registered: the hosts are given WaitForHost.
    void WatchHostCalls();
    void EndHostCallWatch() noexcept;

    // SIGTERM, SIGINT and SIGHUP end the loop as Terminate does, after a
    // running command. A GUI program of Windows gets no termination signals:
    // log-off and shutdown arrive as messages, which end the loop (after a
    // running command, which the session waits for); nothing to do there.
    void HandleTerminationSignals();

    // The error box: the message by the "." rule, as much of it as fits the
    // screen (platform::vcl::ShownText), the title as caption, one OK button, the error
    // icon, modal over every window of the program; the focus goes back
    // where it was when it closes.
    void ShowException(const std::string& message);

    // How the failure being handled reads as a message (see ClickDispatch.h);
    // StandardExceptionMessage until one is set.
    void SetExceptionMessage(TExceptionMessage messageOf);

    // Runs a click handler so that no failure leaves it: a failure is shown
    // in the error box and the loop goes on. On Windows its calls to the
    // presentation program are watched while it runs.
    void Dispatch(const std::function<void()>& handler) noexcept;

    // The backend's half: the toolkit's objects and what only that system does.
    class Backend;
    Backend& Native() noexcept { return *backend_; }

private:
    // This becomes the application object, whose dispatch the clicks run in.
    void Install();
    // The orderly exit, once: after the loop, or when the session ends first.
    void RunOrderlyExit();

    std::string title_;
    TExceptionMessage exceptionMessage_;
    std::function<void()> orderlyExit_;
    bool terminated_ = false;
    bool running_ = false;
    // Last: made once the rest is, and gone first.
    std::unique_ptr<Backend> backend_;
};

#if !defined(_WIN32)
// Waits for a call to the presentation program that is out on another
// thread, the event loop running meanwhile (clicks and closes wait for the
// command, as ever). Once the call has been out for platform::vcl::kBusyCursorAfter
// the busy cursor shows, until the command ends; once it has been out for
// platform::vcl::kNotAnsweringAfter, or at once when the window is closed or the
// program told to end meanwhile, a box asks whether to wait longer (the box
// comes again after as long) or to stop waiting; an answer closes the box by
// itself. A call with a bound of its own is never asked about. True once the
// call has ended, false when the user stopped waiting. Without an
// application object it blocks until the call ends. (On Windows the calls
// wait in COM's message filter instead, WatchHostCalls.)
bool WaitForHost(const THostCall& call);
#endif

// The one application object, while it exists.
extern TApplication* Application;
