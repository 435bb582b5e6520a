// HostWindow.h of the system being built: win32/HostWindow.h on Windows, qt/HostWindow.h elsewhere.
#pragma once

#if defined(_WIN32)
#include "hosts/builtin/window/win32/HostWindow.h"
#else
#include "hosts/builtin/window/qt/HostWindow.h"
#endif
