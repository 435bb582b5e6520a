// The Qt half of the application object: the QApplication it starts or
// joins, the icon, the main form, the termination signals, the busy cursor
// and the box that asks whether to wait for the presentation program.
#pragma once

#include "platform/vcl/TApplication.h"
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

// The title a program of that executable path carries: the file name after
// the last "/", cut at its first ".", every character after the first lower-cased.
std::string ApplicationTitleFromPath(std::string_view path);
// Whether Qt has a display to open windows on: a platform plugin that needs
// none was asked for, or an X11 or Wayland display is named.
bool DisplayAvailable(const char* platform, const char* display, const char* waylandDisplay);
// Whether Qt will open that X display and nothing else: the platform is xcb,
// or none is named and no Wayland display is either (Qt would try that first).
bool OpensXDisplayOnly(const char* platform, const char* display, const char* waylandDisplay);
// An icon read from a file or resource in the format named ("png").
QIcon LoadIcon(const QString& resource, const char* format);

class TApplication::Backend : public QObject {
public:
    // Starts Qt for the command line, as TApplication's constructor says.
    Backend(TApplication& application, int& argc, char** argv, const TNoDisplayLine& noDisplayLine);
    // Over the QApplication that the process has.
    explicit Backend(TApplication& application);
    ~Backend() override;

    const QIcon& Icon() const noexcept { return icon_; }
    // WaitForHost of the application object (TApplication.h).
    bool WaitForHost(const THostCall& call);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TApplication;
    enum class Choice { Answered, WaitLonger, StopWaiting };

    void Start(QApplication& qtApplication);
    void SetIcon(const QIcon& icon);
    void SetMainForm(TForm* form);
    TForm* MainForm() const noexcept;
    void ShowMainForm();
    void RunLoop();
    void EndLoop();
    void EndAskedUnderCommand() noexcept { ++endsAsked_; }
    void RunCommand(const std::function<void()>& handler) { handler(); }
    void RunOrderlyExit(const std::function<void()>& orderlyExit) { orderlyExit(); }
    // The busy cursor goes once the command ends, and before its error box.
    void EndBusy() noexcept { busyCursor_.reset(); }
    void ShowErrorBox(const std::string& text);
    Choice AskWhetherToWait(const THostCall& call);
    QWidget* BoxOwner() const;
    void OnTerminationSignal();

    TApplication& application_;
    std::unique_ptr<QApplication> ownQtApplication_;
    QIcon icon_;
    QPointer<TForm> mainForm_;
    QSocketNotifier* signalNotifier_ = nullptr;
    // How often the program was told to end, or its main form closed, while a command ran.
    unsigned endsAsked_ = 0;
    // Shown from the first call out long enough until the command ends.
    std::optional<OverrideCursor> busyCursor_;
};
