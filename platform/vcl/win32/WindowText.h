// A window's text as the wide APIs give it; TextConversion.h makes it the
// program's UTF-8.
#pragma once

#include "platform/ole/TextConversion.h"
#include "platform/ole/WindowsApi.h"

#include <string>

// A window's whole text.
std::wstring WindowText(HWND window);
