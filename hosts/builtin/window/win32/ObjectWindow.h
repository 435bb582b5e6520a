// A window class of ours whose procedure hands every message to the object
// that made the window: the object goes to CreateWindowExW as its creation
// parameter and is kept in the window's user data from WM_NCCREATE on. The
// object lets go (Detach) before it goes, so that no message reaches it after.
#pragma once

#include "platform/ole/GdiOwners.h"
#include "platform/ole/WindowsApi.h"
#include "platform/ole/WindowsOwners.h"

namespace hosts::builtin::window {

template <class Owner>
LRESULT CALLBACK ObjectProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return owner ? owner->Handle(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

// Registers the class once per process.
template <class Owner>
void RegisterObjectClass(const wchar_t* name, UINT style = 0, HICON icon = nullptr) {
    static const bool registered = [&] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = style;
        windowClass.lpfnWndProc = &ObjectProcedure<Owner>;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = icon;
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = name;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

// WM_PAINT: paint(context, area) between BeginPaint and EndPaint.
template <class Paint>
LRESULT PaintWithin(HWND window, Paint&& paint) {
    const UniquePainting painting = PaintingOf(window);
    const PAINTSTRUCT& began = painting.Get().paint;
    if (began.hdc) paint(began.hdc, began.rcPaint);
    return 0;
}

// Ends the window's messages to its object, then the window.
inline void DetachAndDestroy(UniqueWindow& window) noexcept {
    if (window && IsWindow(window.Get())) SetWindowLongPtrW(window.Get(), GWLP_USERDATA, 0);
    window.Reset();
}

}  // namespace hosts::builtin::window
