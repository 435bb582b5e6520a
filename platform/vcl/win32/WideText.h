// The program's texts are UTF-8; the system's windows take UTF-16 through the
// wide APIs, so that they read right whatever the ANSI code page.
#pragma once

#include "platform/ole/WindowsApi.h"

#include <string>
#include <string_view>

std::wstring ToWide(std::string_view utf8);
std::string ToUtf8(std::wstring_view utf16);
// A window's whole text.
std::wstring WindowText(HWND window);
