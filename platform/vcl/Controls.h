// Controls.h of the system being built: win32/Controls.h on Windows, qt/Controls.h elsewhere.
#pragma once

#if defined(_WIN32)
#include "platform/vcl/win32/Controls.h"
#else
#include "platform/vcl/qt/Controls.h"
#endif
