/*
 * Finds the resolution a window is drawn at and the frame its styles need there, preferring user32
 * calls looked up at run time and falling back to system-wide ones.
 */
#include "DisplayResolution.h"

namespace {

// A function of user32 that this system may lack; null when it does.
template <typename Function>
Function UserFunction(const char* name) noexcept {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

}  // namespace

int DpiOf(HWND window) noexcept {
    static const auto forWindow = UserFunction<GetDpiForWindowFunction>("GetDpiForWindow");
    if (forWindow && window) {
        // Zero means the window handle was not valid, so the screen's resolution answers instead.
        if (const UINT dpi = forWindow(window)) return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

RECT FrameAt(DWORD style, DWORD extendedStyle, int dpi) noexcept {
    static const auto forDpi = UserFunction<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame{};
    if (!forDpi || !forDpi(&frame, style, FALSE, extendedStyle, static_cast<UINT>(dpi))) {
        // The failed call may have changed the rectangle; starting again from an empty client area
        // makes the result the frame's widths alone.
        frame = {};
        AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    }
    return frame;
}
