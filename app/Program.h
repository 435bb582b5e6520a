// Start-up and exit of the program, around its event loop.
#pragma once

#include "platform/vcl/TApplication.h"

#include <string>

// The one line printed instead of starting when there is no display
// (DisplayAvailable of the application object's platform).
std::string NoDisplayMessage();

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
