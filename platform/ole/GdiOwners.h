// The owners of the drawing resources of GDI that our windows hold, one line
// each over UniqueOwner, beside the other Windows resources' (WindowsOwners.h):
// a brush, a font, a bitmap, a memory device context, a window's device
// context, a window's painting (BeginPaint), and an object selected into a
// device context, whose owner puts back what was selected before. Windows
// only.
#pragma once

#include "platform/ole/UniqueOwner.h"
#include "platform/ole/WindowsApi.h"

namespace platform::ole::owners {

template <class Object>
void DeleteGdiObject(Object object) noexcept {
    DeleteObject(object);
}
inline void DeleteContext(HDC context) noexcept {
    DeleteDC(context);
}

// A window's device context (GetDC), given back to its window with ReleaseDC.
struct WindowContext {
    HWND window = nullptr;
    HDC context = nullptr;
};
struct WindowContextTraits {
    using Type = WindowContext;
    static Type Empty() noexcept { return {}; }
    static bool Holds(const Type& held) noexcept { return held.context != nullptr; }
    static void Close(Type& held) noexcept { ReleaseDC(held.window, held.context); }
};

// A window's painting as BeginPaint began it, which EndPaint ends.
struct Painting {
    HWND window = nullptr;
    PAINTSTRUCT paint{};
};
struct PaintingTraits {
    using Type = Painting;
    static Type Empty() noexcept { return {}; }
    static bool Holds(const Type& held) noexcept { return held.window != nullptr; }
    static void Close(Type& held) noexcept { EndPaint(held.window, &held.paint); }
};

// An object selected into a device context, and the one it replaced there.
struct Selection {
    HDC context = nullptr;
    HGDIOBJ previous = nullptr;
};
struct SelectionTraits {
    using Type = Selection;
    static Type Empty() noexcept { return {}; }
    static bool Holds(const Type& held) noexcept { return held.context != nullptr && held.previous != nullptr; }
    static void Close(Type& held) noexcept { SelectObject(held.context, held.previous); }
};

}  // namespace platform::ole::owners

// A brush, deleted with DeleteObject.
using UniqueBrush = UniqueAny<HBRUSH, platform::ole::owners::DeleteGdiObject<HBRUSH>>;
// A font, deleted with DeleteObject.
using UniqueFont = UniqueAny<HFONT, platform::ole::owners::DeleteGdiObject<HFONT>>;
// A bitmap, deleted with DeleteObject once no context holds it selected.
using UniqueBitmap = UniqueAny<HBITMAP, platform::ole::owners::DeleteGdiObject<HBITMAP>>;
// A memory device context (CreateCompatibleDC), deleted with DeleteDC.
using UniqueMemoryContext = UniqueAny<HDC, platform::ole::owners::DeleteContext>;
// A window's device context, released with ReleaseDC.
using UniqueWindowContext = UniqueOwner<platform::ole::owners::WindowContextTraits>;
inline UniqueWindowContext WindowContextOf(HWND window) noexcept {
    return UniqueWindowContext({window, GetDC(window)});
}
// A window's painting, ended with EndPaint; every BeginPaint has its EndPaint,
// even one that gave no device context.
using UniquePainting = UniqueOwner<platform::ole::owners::PaintingTraits>;
inline UniquePainting PaintingOf(HWND window) noexcept {
    platform::ole::owners::Painting painting{window, {}};
    BeginPaint(window, &painting.paint);
    return UniquePainting(painting);
}
// What SelectObject replaced, selected back when the owner goes.
using UniqueSelection = UniqueOwner<platform::ole::owners::SelectionTraits>;
inline UniqueSelection SelectInto(HDC context, HGDIOBJ object) noexcept {
    return UniqueSelection({context, SelectObject(context, object)});
}
