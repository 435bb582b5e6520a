// What the application object does alike on both systems; each backend's
// TApplication.cpp has the rest.
#include "platform/vcl/TApplication.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/ErrorBoxText.h"
#if defined(_WIN32)
#include "platform/vcl/win32/TApplication.h"
#else
#include "platform/vcl/qt/TApplication.h"
#endif

#include <utility>

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv, const TNoDisplayLine& noDisplayLine)
    : backend_(std::make_unique<Backend>(*this, argc, argv, noDisplayLine)) {
    Install();
}

TApplication::TApplication() : backend_(std::make_unique<Backend>(*this)) {
    Install();
}

void TApplication::Install() {
    Application = this;
    SetClickDispatcher([this](const std::function<void()>& handler) { Dispatch(handler); });
}

TApplication::~TApplication() {
    backend_.reset();
    if (Application == this) {
        Application = nullptr;
        SetClickDispatcher({});
    }
}

void TApplication::CreateForm(TForm* form) {
    if (MainForm() || !form) return;
    backend_->SetMainForm(form);
    form->SetClosedHandler([this] {
        if (Application == this) Terminate();
    });
}

TForm* TApplication::MainForm() const noexcept {
    return backend_->MainForm();
}

void TApplication::Run(std::function<void()> orderlyExit) {
    orderlyExit_ = std::move(orderlyExit);
    backend_->ShowMainForm();
    if (!terminated_) {
        running_ = true;
        backend_->RunLoop();
        running_ = false;
    }
    RunOrderlyExit();
}

void TApplication::Terminate() {
    if (CommandRunning()) backend_->EndAskedUnderCommand();
    // Under a running command the loop's end would end its error box's loop,
    // or COM's wait, as well: the loop ends once the command has.
    WhenNoCommandRuns([this] {
        DropWaitingClicks();
        terminated_ = true;
        if (running_) backend_->EndLoop();
    });
}

void TApplication::RunOrderlyExit() {
    const std::function<void()> orderlyExit = std::move(orderlyExit_);
    orderlyExit_ = nullptr;
    if (orderlyExit) backend_->RunOrderlyExit(orderlyExit);
}

void TApplication::ShowException(const std::string& message) {
    backend_->ShowErrorBox(platform::vcl::ShownText(platform::vcl::ErrorBoxText(message)));
}

void TApplication::SetExceptionMessage(TExceptionMessage messageOf) {
    exceptionMessage_ = std::move(messageOf);
}

void TApplication::Dispatch(const std::function<void()>& handler) noexcept {
    RunGuarded([this, &handler] { backend_->RunCommand(handler); }, exceptionMessage_,
               [this](const std::string& message) {
                   backend_->EndBusy();
                   ShowException(message);
               });
    backend_->EndBusy();
}
