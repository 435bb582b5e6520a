// Start-up and exit of the program, around its event loop.
#pragma once

#include "TApplication.h"

#include <string>

// Whether Qt has a display to open windows on: a platform plugin that needs
// none was asked for, or an X11 or Wayland display is named.
bool DisplayAvailable(const char* platform, const char* display, const char* waylandDisplay);
// The one line printed instead of starting when there is no display.
std::string NoDisplayMessage();

// Everything after the application object: opens COM (remembering whether it
// opened), builds Form1, runs the event loop, then destroys the window,
// releases PowerPointApp and closes COM when it was opened. Returns the exit code.
int RunProgram(TApplication& application);
