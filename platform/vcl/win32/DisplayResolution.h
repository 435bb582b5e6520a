// The display's resolution, in pixels per inch, and a layout's numbers at it.
// A layout is designed at 96 pixels per inch; at another resolution each of
// its numbers n becomes MulDiv(n, dpi, 96), as the system scales a dialog.
// The functions that know a window's own resolution are looked up at run
// time: systems before Windows 10 (and older Wines) lack them. Windows only,
// for the program's window and the built-in host's alike.
#pragma once

#include "platform/ole/GdiOwners.h"
#include "platform/ole/WindowsApi.h"

constexpr int kDesignDpi = 96;

// A layout's number at that resolution.
inline int ScaleToDpi(int designed, int dpi) noexcept {
    return MulDiv(designed, dpi, kDesignDpi);
}

// A font height of a layout at that resolution: as a layout's number, but
// rounded towards zero. MulDiv rounds half away, and at 150 % makes the
// window's 11 pixels 17, at which a caption measured for 96 fills its
// button to the last pixel; a font never grows past its controls.
inline int ScaleFontHeightToDpi(int designed, int dpi) noexcept {
    return static_cast<int>(static_cast<long long>(designed) * dpi / kDesignDpi);
}

namespace platform::vcl::detail {

// A function of user32 that this system may lack; null when it does.
template <typename Function>
Function UserFunction(const char* name) noexcept {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace platform::vcl::detail

// The resolution a window is drawn at: its monitor's under per-monitor
// awareness (GetDpiForWindow), the screen's where the system lacks that.
inline int DpiOf(HWND window) noexcept {
    static const auto forWindow = platform::vcl::detail::UserFunction<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    if (forWindow && window) {
        if (const UINT dpi = forWindow(window)) return static_cast<int>(dpi);
    }
    const UniqueWindowContext screen = WindowContextOf(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen.Get().context, LOGPIXELSY) : kDesignDpi;
    return dpi > 0 ? dpi : kDesignDpi;
}

// The frame that a window of those styles has around its client area at that
// resolution (AdjustWindowRectExForDpi; AdjustWindowRectEx, the system's own
// resolution, where the system lacks it): left and top negative, right and
// bottom positive.
inline RECT FrameAt(DWORD style, DWORD extendedStyle, int dpi) noexcept {
    static const auto forDpi =
        platform::vcl::detail::UserFunction<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    RECT frame{};
    if (!forDpi || !forDpi(&frame, style, FALSE, extendedStyle, static_cast<UINT>(dpi))) {
        frame = {};
        AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    }
    return frame;
}
