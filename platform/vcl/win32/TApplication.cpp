#include "platform/vcl/win32/TApplication.h"

#include "platform/ole/WindowsOwners.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExecutablePath.h"
#include "platform/vcl/HostWait.h"
#include "platform/vcl/win32/ExitDeadline.h"
#include "platform/vcl/win32/ProgramIcon.h"

#include <commctrl.h>

#include <cstdio>
#include <vector>

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";
// Why the session may not end while a command waits on the host: the system shows it to the user.
constexpr wchar_t kBusyReason[] = L"Программа презентаций ещё не ответила.";

// The start-up request to show the main window so, from whoever started the
// process; the normal state for every other request.
int StartupShowCommand() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW) {
        if (startup.wShowWindow == SW_SHOWMAXIMIZED) return SW_SHOWMAXIMIZED;
        if (startup.wShowWindow == SW_SHOWMINNOACTIVE) return SW_SHOWMINNOACTIVE;
    }
    return SW_SHOWNORMAL;
}

// Moves a window of no size to the middle of the monitor that another window
// is on: a message box that it owns comes there, at that monitor's resolution.
void MoveToMonitorOf(HWND window, HWND other) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(other, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& area = monitor.rcWork;
    SetWindowPos(window, nullptr, (area.left + area.right) / 2, (area.top + area.bottom) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The choices of the box that asks whether to wait longer.
constexpr int kWaitLongerButton = 100;
constexpr int kStopWaitingButton = 101;

// TaskDialogIndirect of the system's common controls (version 6, which the
// program's manifest asks for), where the system has it; loaded at the first
// box, not at start.
using TaskDialogFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
TaskDialogFunction TaskDialogOfTheSystem() {
    static const UniqueModule controls(LoadLibraryW(L"comctl32.dll"));
    static const TaskDialogFunction function = controls ? reinterpret_cast<TaskDialogFunction>(reinterpret_cast<void*>(
                                                              GetProcAddress(controls.Get(), "TaskDialogIndirect")))
                                                        : nullptr;
    return function;
}

// A failed take from the queue: said where a debugger sees it; the loop goes on.
void LogFailedGetMessage() {
    wchar_t line[96];
    std::swprintf(line, sizeof line / sizeof line[0], L"slideremote: GetMessage failed (error %lu)\n",
                  static_cast<unsigned long>(GetLastError()));
    OutputDebugStringW(line);
}

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM windows) {
    if (IsWindowVisible(window) && IsWindowEnabled(window)) {
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    }
    return TRUE;
}

}  // namespace

std::wstring ApplicationTitleFromPath(std::wstring_view path) {
    if (const auto slash = path.rfind(L'\\'); slash != std::wstring_view::npos) path.remove_prefix(slash + 1);
    if (const auto dot = path.find(L'.'); dot != std::wstring_view::npos) path = path.substr(0, dot);
    std::wstring title(path);
    if (title.size() > 1) CharLowerBuffW(title.data() + 1, static_cast<DWORD>(title.size() - 1));
    return title;
}

bool DisplayAvailable() {
    return true;
}

TApplication::Backend::Backend(TApplication& application, int&, char**, const TNoDisplayLine&) : Backend(application) {}

TApplication::Backend::Backend(TApplication& application) : application_(application) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const ProgramIcon& icon = TheProgramIcon();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Backend::WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon.large;
    windowClass.hIconSm = icon.small;
    windowClass.lpszClassName = kApplicationClass;
    RegisterClassExW(&windowClass);
    application_.title_ = ToNarrow(ApplicationTitleFromPath(ExecutablePath()));
    // No size: never seen itself, it stands for the program on the taskbar
    // once Run shows it.
    window_.Reset(CreateWindowExW(0, kApplicationClass, ToOleString(application_.title_).c_str(),
                                  WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                  GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                                  nullptr, instance, nullptr));
    TForm::SetOwnerWindow(window_.Get());
    hostWait_.SetTickWindow(window_.Get());
}

TApplication::Backend::~Backend() {
    hostWait_.Revoke();
    TForm::SetOwnerWindow(nullptr);
    window_.Reset();
}

void TApplication::SetTitle(std::string title) {
    title_ = std::move(title);
    SetWindowTextW(backend_->window_.Get(), ToOleString(title_).c_str());
}

void TApplication::SetDesktopFileName(const std::string&) {}

void TApplication::Backend::ShowMainForm() {
    if (mainForm_) mainForm_->Show(StartupShowCommand());
    // The taskbar entry after the main form: the form is up and drawn first.
    SetWindowPos(window_.Get(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

void TApplication::Backend::RunLoop() {
    MSG message{};
    while (!application_.terminated_) {
        const BOOL taken = GetMessageW(&message, nullptr, 0, 0);
        if (taken == 0) break;  // WM_QUIT
        if (taken < 0) {
            // Not the end of the program: nothing was taken, and the loop goes on.
            LogFailedGetMessage();
            continue;
        }
        TForm* form = TForm::Of(message.hwnd);
        if (form && form->PreTranslateKey(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::Backend::EndLoop() {
    PostQuitMessage(0);
}

void TApplication::Backend::RunOrderlyExit(const std::function<void()>& orderlyExit) {
    const ExitDeadline deadline(platform::vcl::kHostReleaseAtExitBound);
    orderlyExit();
}

void TApplication::Backend::EndSession() {
    DropWaitingClicks();
    application_.RunOrderlyExit();
    application_.Terminate();
}

void TApplication::Backend::ShowModal(const std::function<void()>& box) {
    if (mainForm_) MoveToMonitorOf(window_.Get(), mainForm_->Handle());
    const HWND focused = GetFocus();
    const HWND active = GetActiveWindow();
    // Modal over every window of the program, not only over the box's owner.
    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), &CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled));
    for (HWND window : disabled) EnableWindow(window, FALSE);
    box();
    for (HWND window : disabled) {
        if (IsWindow(window)) EnableWindow(window, TRUE);
    }
    if (active && IsWindow(active)) SetActiveWindow(active);
    if (focused && IsWindow(focused)) SetFocus(focused);
}

void TApplication::Backend::ShowErrorBox(const std::string& text) {
    ShowModal([&] {
        MessageBoxW(window_.Get(), ToOleString(text).c_str(), ToOleString(application_.Title()).c_str(),
                    MB_OK | MB_ICONERROR);
    });
}

bool TApplication::Backend::AskToWaitForHost() {
    const std::wstring text = ToOleString(platform::vcl::kNotAnsweringText);
    const std::wstring waitLonger = ToOleString(platform::vcl::kWaitLongerChoice);
    const std::wstring stopWaiting = ToOleString(platform::vcl::kStopWaitingChoice);
    const std::wstring caption = ToOleString(application_.Title());
    int pressed = kWaitLongerButton;
    ShowModal([&] {
        if (const TaskDialogFunction taskDialog = TaskDialogOfTheSystem()) {
            const TASKDIALOG_BUTTON buttons[] = {{kWaitLongerButton, waitLonger.c_str()},
                                                 {kStopWaitingButton, stopWaiting.c_str()}};
            TASKDIALOGCONFIG config{};
            config.cbSize = sizeof config;
            config.hwndParent = window_.Get();
            config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
            config.pszWindowTitle = caption.c_str();
            config.pszMainIcon = TD_WARNING_ICON;
            config.pszContent = text.c_str();
            config.cButtons = sizeof buttons / sizeof buttons[0];
            config.pButtons = buttons;
            config.nDefaultButton = kWaitLongerButton;
            if (SUCCEEDED(taskDialog(&config, &pressed, nullptr, nullptr))) return;
        }
        // Without the task dialog, the system's box that fits: to retry is
        // to wait longer, to cancel is to stop waiting.
        pressed = MessageBoxW(window_.Get(), text.c_str(), caption.c_str(), MB_RETRYCANCEL | MB_ICONWARNING) == IDCANCEL
                      ? kStopWaitingButton
                      : kWaitLongerButton;
    });
    // Closed by Esc or by its close button: the wait goes on, as it would without the box.
    return pressed != kStopWaitingButton;
}

void TApplication::WatchHostCalls() {
    backend_->hostWait_.Register();
}

void TApplication::EndHostCallWatch() noexcept {
    backend_->hostWait_.Revoke();
}

void TApplication::HandleTerminationSignals() {}

LRESULT CALLBACK TApplication::Backend::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_QUERYENDSESSION:
            if (!CommandRunning()) return TRUE;
            AskAboutHostWaitNow();
            // Not while a command waits on the host: the system says why, until it has ended.
            ShutdownBlockReasonCreate(window, kBusyReason);
            WhenNoCommandRuns([window] { ShutdownBlockReasonDestroy(window); });
            return FALSE;
        case WM_ENDSESSION:
            // The user logs off or the system shuts down: the program exits in
            // order before it answers, or, under a running command, once that has ended.
            if (wParam && Application) {
                if (CommandRunning()) AskAboutHostWaitNow();
                WhenNoCommandRuns([application = Application] { application->Native().EndSession(); });
            }
            return 0;
        case WM_CLOSE:
            // Close on the taskbar entry closes the main form.
            if (Application && Application->MainForm()) Application->MainForm()->Close();
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}
