// The application object: the title, the icon, the event loop, the error box,
// and the dispatch in which every click handler runs.
#pragma once

#include "platform/vcl/ClickDispatch.h"
#include "platform/vcl/ErrorBoxText.h"
#include "platform/vcl/HostCallWait.h"
#include "platform/vcl/qt/Classes.h"
#include "platform/vcl/qt/OverrideCursor.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QApplication;
class QSocketNotifier;
class TForm;

// The title a program of that executable path carries: the file name after
// the last "/", cut at its first ".", every character after the first lower-cased.
std::string ApplicationTitleFromPath(std::string_view path);
// Whether Qt has a display to open windows on: a platform plugin that needs
// none was asked for, or an X11 or Wayland display is named.
bool DisplayAvailable(const char* platform, const char* display, const char* waylandDisplay);
// The same, for this process's environment.
bool DisplayAvailable();
// Whether Qt will open that X display and nothing else: the platform is xcb,
// or none is named and no Wayland display is either (Qt would try that first).
bool OpensXDisplayOnly(const char* platform, const char* display, const char* waylandDisplay);
// An icon read from a file or resource in the format named ("png").
QIcon LoadIcon(const QString& resource, const char* format);

class TApplication : public QObject {
    Q_OBJECT
public:
    // What to print when Qt cannot start on the display, for Qt's reason.
    using TNoDisplayLine = std::function<std::string(std::string_view reason)>;

    // Starts Qt for the program's command line; takes the title from the
    // running executable and the icon from the program's resources. Where Qt
    // finds no display to open windows on (none named, or the one named gone
    // or refusing this program) it does not return: noDisplayLine's line goes
    // to stderr and the process ends with exit status 1, where Qt itself
    // would abort. What Qt says while it starts is held back until then and
    // told as usual once it has started.
    TApplication(int& argc, char** argv, const TNoDisplayLine& noDisplayLine);
    // The same over an existing QApplication.
    explicit TApplication(QApplication& qtApplication);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& Title() const noexcept { return title_; }
    // Sets the title, which is also the program's name to the desktop.
    void SetTitle(std::string title);
    // The desktop entry the program's windows belong to, without ".desktop":
    // Wayland's app id, by which a desktop finds the entry's name and icon.
    void SetDesktopFileName(const std::string& name);
    const QIcon& Icon() const noexcept { return icon_; }
    void SetIcon(const QIcon& icon);

    // The first form registered becomes the main form: closing it ends the loop.
    void CreateForm(TForm* form);
    TForm* MainForm() const noexcept;

    // Shows the main form with the focus on its first control in tab order,
    // runs the event loop until Terminate, then the orderly exit.
    void Run(const std::function<void()>& orderlyExit = {});
    // Ends the event loop (at once when it runs, or as soon as Run starts);
    // under a running command, once that command has ended.
    void Terminate();
    bool Terminated() const noexcept { return terminated_; }

    // The Windows program watches its calls to the presentation program from
    // the thread's apartment (a message filter); here nothing is registered.
    void WatchHostCalls() {}
    void EndHostCallWatch() noexcept {}

    // SIGTERM, SIGINT and SIGHUP end the loop as Terminate does, after a running command.
    void HandleTerminationSignals();

    // The error box: the message by the "." rule, as much of it as fits the
    // screen (vcl::ShownText), the title as caption, one
    // OK button, the error icon, modal over every window of the program; the
    // focus goes back where it was when it closes.
    void ShowException(const std::string& message);

    // How the failure being handled reads as a message (see ClickDispatch.h);
    // StandardExceptionMessage until one is set.
    void SetExceptionMessage(TExceptionMessage messageOf);

    // Runs a click handler so that no failure leaves it: a failure is shown
    // in the error box and the loop goes on.
    void Dispatch(const std::function<void()>& handler) noexcept;

    // Waits for a call to the presentation program that is out on another
    // thread, the event loop running meanwhile (clicks and closes wait for
    // the command, as ever). Once the call has been out for
    // vcl::kBusyCursorAfter the busy cursor shows, until the command ends;
    // once it has been out for vcl::kNotAnsweringAfter, or at once when the
    // window is closed or the program told to end meanwhile, a box asks
    // whether to wait longer (the box comes again after as long) or to stop
    // waiting; an answer closes the box by itself. A call with a bound of
    // its own is never asked about. True once the call has ended, false when
    // the user stopped waiting.
    bool WaitForHost(const THostCall& call);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Choice { Answered, WaitLonger, StopWaiting };
    Choice AskWhetherToWait(const THostCall& call);
    QWidget* BoxOwner() const;
    void Start(QApplication& qtApplication);
    void OnTerminationSignal();

    std::unique_ptr<QApplication> ownQtApplication_;
    TExceptionMessage exceptionMessage_;
    std::string title_;
    QIcon icon_;
    QPointer<TForm> mainForm_;
    bool terminated_ = false;
    bool running_ = false;
    QSocketNotifier* signalNotifier_ = nullptr;
    // How often the program was told to end, or its main form closed, while a command ran.
    unsigned endsAsked_ = 0;
    // Shown from the first call out long enough until the command ends.
    std::optional<OverrideCursor> busyCursor_;
};

// WaitForHost of the application object; without one, blocks until the call ends.
bool WaitForHost(const THostCall& call);

// The one application object, while it exists.
extern TApplication* Application;
