/*
 * Starts a program as a separate process, finds its windows by enumerating the top-level ones,
 * reads them through handles and messages, and feeds it keyboard and mouse input. Each window
 * search hands a small struct to its callback through the LPARAM, and the callback fills in the
 * match. A Program keeps the process record that its searches, focus lookup and waits all depend
 * on, and its destructor ends a process that is still running. Key and mouse input goes into the
 * system's input stream and names no target process, so the intended window must be in front or
 * under the pointer.
 */
#include "tests/wingui/Driver.h"

#include "platform/ole/TextConversion.h"

#include <cstdio>

namespace {

struct Search {
    DWORD processId;
    const wchar_t* className;
    HWND found = nullptr;
};

// Returning FALSE ends the enumeration, so the first match wins. Hidden windows count too, which
// the application object's window needs; callers test visibility themselves.
BOOL CALLBACK FindProcessWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && ClassOf(window) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindWindowOf(DWORD processId, const wchar_t* className) {
    Search search{processId, className};
    EnumWindows(&FindProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct VisibleSearch {
    const wchar_t* className;
    HWND found = nullptr;
};

// Unlike the search above, this one takes a window of any process.
BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<VisibleSearch*>(parameter);
    if (IsWindowVisible(window) && ClassOf(window) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::optional<DWORD> RunProgram(const std::wstring& executable, const wchar_t* option) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The quotes keep a path with spaces as one argument. CreateProcessW may write into the
    // command line, so it needs this modifiable string.
    std::wstring commandLine = L"\"" + executable + L"\" " + option;
    if (!CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return {};
    }
    const UniqueHandle processHandle(process.hProcess);
    const UniqueHandle threadHandle(process.hThread);
    // Stays empty on a timeout, which keeps that apart from a real exit code of 0.
    std::optional<DWORD> code;
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        code = exitCode;
    }
    return code;
}

HWND VisibleWindowOfClass(const wchar_t* className) {
    VisibleSearch search{className};
    EnumWindows(&FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring Wide(const std::string& utf8) {
    const OleString text = ToOleString(utf8);
    return std::wstring(text.begin(), text.end());
}

std::string Printable(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out;
}

bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        // Tested before the clock, so the condition runs at least once, even with a time of 0.
        if (condition()) return true;
        if (GetTickCount64() > end) return false;
        Sleep(10);
    }
}

std::wstring TextOf(HWND window) {
    // Holds 511 characters and the terminator; longer text is cut. Zeroed, so a send that fails
    // gives an empty text.
    wchar_t text[512] = {};
    // WM_GETTEXT rather than GetWindowTextW: it reads another process's controls too.
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

RECT BoundsOf(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    // GA_PARENT gives the real parent, never the owner, and the desktop for a top-level window,
    // whose bounds stay in screen coordinates. The rectangle is mapped as two points: with the
    // parent's client area at (100, 50), a corner at (110, 70) becomes (10, 20).
    if (HWND parent = GetAncestor(window, GA_PARENT); parent && parent != GetDesktopWindow()) {
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
    }
    return bounds;
}

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

void SetLogPixels(DWORD dpi) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
}

}  // namespace

DisplayResolution::DisplayResolution(DWORD dpi) {
    DWORD size = sizeof previous_;
    // The old value must be read before the new one is written, since the destructor puts it back.
    // With no readable DWORD there, 96 stands in for it.
    if (RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &previous_, &size) !=
        ERROR_SUCCESS) {
        previous_ = 96;
    }
    SetLogPixels(dpi);
}

DisplayResolution::~DisplayResolution() {
    SetLogPixels(previous_);
}

Program::Program(const std::wstring& executable, WORD showCommand) {
    if (!Start(executable, L"\"" + executable + L"\"", showCommand)) return;
    WaitFor([this] {
        form_ = FindWindowOf(process_.dwProcessId, L"TForm");
        application_ = FindWindowOf(process_.dwProcessId, L"TApplication");
        return form_ && application_ && IsWindowVisible(form_);
    });
}

// Leaves both window handles null, so Started() stays false even while the process runs;
// WaitForExit gives the outcome.
Program::Program(const std::wstring& executable, const std::wstring& arguments) {
    Start(executable, L"\"" + executable + L"\" " + arguments, std::nullopt);
}

bool Program::Start(const std::wstring& executable, std::wstring commandLine, std::optional<WORD> showCommand) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (showCommand) {
        // Without this flag the system ignores wShowWindow.
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = *showCommand;
    }
    if (!CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_)) {
        // A null process handle is what Running and WaitForExit take as no process.
        process_ = {};
        return false;
    }
    processHandle_.Reset(process_.hProcess);
    threadHandle_.Reset(process_.hThread);
    return true;
}

Program::~Program() {
    if (Running()) {
        // A program with no known form gets no close request, only the five seconds to end by
        // itself before it is terminated.
        if (form_) PostMessageW(form_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 99);
        // TerminateProcess returns before the process is gone, so this waits for the actual end.
        WaitForSingleObject(process_.hProcess, 5000);
    }
}

std::vector<HWND> ControlsOf(HWND form) {
    std::vector<HWND> controls;
    // Steps through siblings from the top of the stacking order down, without entering their
    // children. Tests index the result by the layout's order.
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        controls.push_back(child);
    }
    return controls;
}

std::vector<HWND> Program::Controls() const {
    return ControlsOf(form_);
}

HWND Program::Focused() const {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    if (!GetGUIThreadInfo(process_.dwThreadId, &gui)) return nullptr;
    HWND focused = gui.hwndFocus;
    // A combo box's inner edit field holds the focus, so its parent is reported as the control.
    if (focused && GetParent(focused) && ClassOf(GetParent(focused)) == L"ComboBox") focused = GetParent(focused);
    return focused;
}

HWND Program::ErrorBox() const {
    // This is the system's class for every standard dialog, so a caller that wants one kind of box
    // must check which it got.
    HWND box = FindWindowOf(process_.dwProcessId, L"#32770");
    return box && IsWindowVisible(box) ? box : nullptr;
}

std::optional<DWORD> Program::WaitForExit(DWORD milliseconds) {
    if (!process_.hProcess || WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return {};
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

bool Program::Running() const {
    // A zero timeout only asks for the state and does not block.
    return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

void PressKey(WORD key, std::initializer_list<WORD> modifiers, bool extended) {
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD virtualKey, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    for (WORD modifier : modifiers) add(modifier, 0);
    // The extended flag tells keys such as the arrows from the numeric keypad keys that share
    // their scan codes; press and release must agree on it.
    add(key, extended ? KEYEVENTF_EXTENDEDKEY : 0);
    add(key, KEYEVENTF_KEYUP | (extended ? KEYEVENTF_EXTENDEDKEY : 0));
    // Modifiers go up in reverse: Ctrl, Shift and Tab go down, then Tab, Shift and Ctrl go up. One
    // SendInput call keeps other input from slipping in between.
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) add(*it, KEYEVENTF_KEYUP);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void Settle() {
    // A fixed pause, for checks that something did not happen, where there is no condition to
    // poll.
    Sleep(250);
}

void MouseClick(HWND window, POINT press, std::optional<POINT> release) {
    const auto at = [window](POINT point, DWORD button) {
        ClientToScreen(window, &point);
        INPUT input{};
        input.type = INPUT_MOUSE;
        // Absolute positions run from 0 to 65535 across the screen.
        input.mi.dx = static_cast<LONG>((point.x * 65536LL + 32768) / GetSystemMetrics(SM_CXSCREEN));
        // The added half unit keeps rounding down from landing a pixel short: y 540 on a
        // 1080-pixel screen gives 32798, which maps back to 540.
        input.mi.dy = static_cast<LONG>((point.y * 65536LL + 32768) / GetSystemMetrics(SM_CYSCREEN));
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | button;
        return input;
    };
    // Each button event follows a move to its point, so a different release point makes a drag.
    INPUT inputs[] = {at(press, 0), at(press, MOUSEEVENTF_LEFTDOWN), at(release.value_or(press), 0),
                      at(release.value_or(press), MOUSEEVENTF_LEFTUP)};
    SendInput(static_cast<UINT>(std::size(inputs)), inputs, sizeof(INPUT));
}
