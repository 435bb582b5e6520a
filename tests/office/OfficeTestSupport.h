// What the office tests share: a private folder of office profiles for the
// whole run (so only the first office start pays for a fresh profile) and the
// options every test office starts with.
#pragma once

#include "hosts/office/OfficeBackend.h"

#include <filesystem>
#include <optional>
#include <string>

namespace officetest {

// A temporary folder of office profiles, removed when the test program ends.
const std::string& TestProfile();

// Headless unless the test needs windows.
hosts::office::OfficeOptions TestOptions(bool headless = true);

// Makes a socket file at path that nothing listens on, as a killed office leaves it.
void DeadSocket(const std::filesystem::path& path);

// Whether a process still runs (zombies count as ended).
bool ProcessAlive(pid_t pid);
// Waits (bounded) for a process to end; whether it did.
bool WaitForEnd(pid_t pid);

// An X window found by the start of its name, and whether the X server shows it.
struct XWindow {
    std::string id;
    bool viewable = false;
};
std::optional<XWindow> FindWindow(const std::string& title);
// The X server takes its time to map a window: waits (bounded) for the state wanted.
bool WaitForViewable(const std::string& title, bool viewable);

// An Xvfb of the test's own, on a display it picks: its process and display
// (":N"); no process when it cannot be started. The test ends it.
struct XServer {
    pid_t pid = -1;
    std::string display;
};
XServer StartXvfb();

// UNO colours are 0x00RRGGBB.
inline constexpr std::int32_t kOfficeAutomatic = -1;

}  // namespace officetest
