// Drives a running slideremote.exe from outside, as the user and the system
// do: its windows found by class and title, keys through SendInput, clicks
// posted to the controls, the error box read through its dialog items.
#pragma once

#include "app/FormLayout.h"
#include "platform/ole/WindowsApi.h"
#include "platform/ole/WindowsOwners.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// The form's controls in their order of stacking, which is the layout's.
using formlayout::Index;
using enum formlayout::Index;

// A UTF-8 text as the system's wide characters.
std::wstring Wide(const std::string& utf8);

// A text for a test's message: ASCII as it is, every other character as \uXXXX.
std::string Printable(const std::wstring& text);

// Polls until the condition holds or the time is up; says whether it held.
bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds = 10000);

// Runs an executable with one switch and gives its exit code, or nothing
// when it did not start or end within 30 seconds.
std::optional<DWORD> RunProgram(const std::wstring& executable, const wchar_t* option);
// A shown top-level window of that class, or null.
HWND VisibleWindowOfClass(const wchar_t* className);

std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
// A form's own controls (not their parts), in their order of stacking.
std::vector<HWND> ControlsOf(HWND form);
// A window's rectangle in its parent's client area (on the screen for a top-level window).
RECT BoundsOf(HWND window);

// The display's resolution that programs started from now on take, in pixels
// per inch (HKCU\Control Panel\Desktop LogPixels, which Wine reads as a
// program starts); the one before comes back when this goes.
class DisplayResolution {
public:
    explicit DisplayResolution(DWORD dpi);
    ~DisplayResolution();
    DisplayResolution(const DisplayResolution&) = delete;
    DisplayResolution& operator=(const DisplayResolution&) = delete;

private:
    DWORD previous_ = 96;
};

// One run of the program.
class Program {
public:
    // Starts the executable with that start-up request to show its window,
    // and waits for its windows to exist.
    explicit Program(const std::wstring& executable, WORD showCommand = SW_SHOWNORMAL);
    // Starts the executable with that command line after its name, and does
    // not wait for its windows: a line it answers without opening them.
    Program(const std::wstring& executable, const std::wstring& arguments);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const noexcept { return form_ && application_; }
    HWND Form() const noexcept { return form_; }
    // The application object's hidden window.
    HWND Application() const noexcept { return application_; }
    HANDLE Process() const noexcept { return process_.hProcess; }
    // The form's own controls (not their parts), in their order of stacking.
    std::vector<HWND> Controls() const;
    // The control that has the focus; a colour list for its field.
    HWND Focused() const;

    // The error box shown over the program, if one is.
    HWND ErrorBox() const;
    // Waits for the program to end; its exit code, or nothing when it did not end.
    std::optional<DWORD> WaitForExit(DWORD milliseconds = 15000);
    bool Running() const;

private:
    // Starts the process (with that request to show its window, when given); whether it started.
    bool Start(const std::wstring& executable, std::wstring commandLine, std::optional<WORD> showCommand);

    PROCESS_INFORMATION process_{};
    // Its handles' owners, closed once the destructor has let the program end.
    UniqueHandle processHandle_;
    UniqueHandle threadHandle_;
    HWND form_ = nullptr;
    HWND application_ = nullptr;
};

// Presses and releases a key, with the modifiers held around it.
void PressKey(WORD key, std::initializer_list<WORD> modifiers = {}, bool extended = false);
// Presses the left mouse button at one point of a window (client
// coordinates) and releases it at another (the same when not given).
void MouseClick(HWND window, POINT press, std::optional<POINT> release = {});
// Lets the program take what was sent to it.
void Settle();
