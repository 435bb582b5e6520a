// Start-up and exit of the program, around its event loop.
#pragma once

#include "platform/vcl/CommandLine.h"
#include "platform/vcl/TApplication.h"

#include <string>
#include <string_view>

// The program's name, version and what it does, for --help and --version.
TProgramAbout ProgramAbout();

// Why there is no display when neither DISPLAY nor WAYLAND_DISPLAY names one.
inline constexpr std::string_view kNoDisplayNamed = "neither DISPLAY nor WAYLAND_DISPLAY is set";

// The one line printed instead of starting when there is no display to open
// the window on, for the reason given, with what to do: start it again the
// way it was started (startedAs, argv[0]: "./run", "slideremote") under Xvfb.
std::string NoDisplayMessage(std::string_view reason, std::string_view startedAs);

// The message of the failure being handled, for the error box: a command's
// failure by its message, anything else as the platform words it. Called
// only inside a catch block.
std::string CommandFailureMessage();

// Everything after the application object: opens COM (remembering whether it
// opened) and from then on watches the calls to the host, builds Form1, runs
// the event loop, then destroys the window, releases PowerPointApp and closes
// COM when it was opened (on Windows within the end of the session, when that
// ends the loop). Returns the exit code.
int RunProgram(TApplication& application);
