// The system's API on Windows, as every file of ours takes it: without its
// rarely used parts, and without the min and max macros that would stand in
// for std::min and std::max.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
