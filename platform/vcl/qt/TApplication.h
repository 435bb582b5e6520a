// The application object: the title, the icon, the event loop, the error box,
// and the dispatch in which every click handler runs.
#pragma once

#include "platform/vcl/ClickDispatch.h"
#include "platform/vcl/qt/Classes.h"
#include "rules/MessageText.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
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
// An icon read from a file or resource in the format named ("png").
QIcon LoadIcon(const QString& resource, const char* format);

class TApplication : public QObject {
    Q_OBJECT
public:
    // Starts Qt for the program's command line (DisplayAvailable must hold);
    // takes the title from the running executable and the icon from the
    // program's resources.
    TApplication(int& argc, char** argv);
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
    // screen (rules::ShownText), the title as caption, one
    // OK button, the error icon, modal over every window of the program; the
    // focus goes back where it was when it closes.
    void ShowException(const std::string& message);

    // How the failure being handled reads as a message (see ClickDispatch.h);
    // StandardExceptionMessage until one is set.
    void SetExceptionMessage(TExceptionMessage messageOf);

    // Runs a click handler so that no failure leaves it: a failure is shown
    // in the error box and the loop goes on.
    void Dispatch(const std::function<void()>& handler) noexcept;

private:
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
};

// The one application object, while it exists.
extern TApplication* Application;
