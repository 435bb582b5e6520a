// TApplication.h of the system being built: win32/TApplication.h on Windows, qt/TApplication.h elsewhere.
#pragma once

#if defined(_WIN32)
#include "platform/vcl/win32/TApplication.h"
#else
#include "platform/vcl/qt/TApplication.h"
#endif
