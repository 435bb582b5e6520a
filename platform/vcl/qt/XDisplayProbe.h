// Whether the X display that Qt is about to open lets this program in. Qt's
// own attempt, where it fails, has Xlib print the server's refusal to stderr
// and Qt abort; a connection of our own first fails quietly and says why.
#pragma once

#include <optional>
#include <string>

// Why the X display named (DISPLAY's form, ":1"; the environment's when null)
// cannot be opened: it names none, it is gone, or it refuses this program.
// Nothing when it can: the connection is closed again at once.
std::optional<std::string> XDisplayRefusal(const char* display);
