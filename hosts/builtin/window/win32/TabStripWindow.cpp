/*
 * Joins the tab model in strip_ to a window: input scrolls the model or reports a choice, and
 * Paint draws what the model holds. Choose only calls chosen_ and leaves the current tab as it is;
 * SetCurrent is what moves it. Changes end in Changed, which brings the geometry, the window's
 * text, the accessibility events and the picture into line with the model. The positions that
 * Paint draws at are the ones TabRect and the clicks use, so what is seen and what is hit agree.
 */
#include "hosts/builtin/window/win32/TabStripWindow.h"

#include "hosts/builtin/window/win32/ObjectWindow.h"
#include "platform/ole/TextConversion.h"

#include <algorithm>

namespace hosts::builtin::window {
namespace {

constexpr wchar_t kClassName[] = L"PresentationTabStrip";
// In the layout's pixels: a tab's room around its name, its height, a button's width.
constexpr int kTabPadding = 12;
constexpr int kTabHeight = 24;
constexpr int kButtonWidth = 18;
constexpr std::int32_t kStripBackground = 0x00F0F0F0;
constexpr std::int32_t kTabBackground = 0x00E0E0E0;
constexpr std::int32_t kCurrentBackground = 0x00FFFFFF;
constexpr std::int32_t kTabEdge = 0x00A0A0A0;
constexpr std::int32_t kTabText = 0x00202020;

}  // namespace

TabStripWindow::TabStripWindow(HWND parent, DrawingTools& tools, std::function<void(int)> chosen)
    : tools_(tools), chosen_(std::move(chosen)) {
    // The window is created in the body, once all members are constructed, so a message that
    // arrives during creation finds them ready. Without WS_VISIBLE it starts hidden.
    RegisterObjectClass<TabStripWindow>(kClassName);
    window_.Reset(CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_TABSTOP, 0, 0, 0, 0, parent, nullptr,
                                  GetModuleHandleW(nullptr), this));
}

TabStripWindow::~TabStripWindow() {
    if (accessible_) {
        // A tool may hold it on: it answers no more, and its callers in
        // other processes are let go.
        accessible_.Get()->Detach();
        CoDisconnectObject(accessible_.Get(), 0);
    }
    DetachAndDestroy(window_);
}

int TabStripWindow::Height() const noexcept {
    return tools_.Scaled(kTabHeight);
}

int TabStripWindow::ButtonWidth() const noexcept {
    return tools_.Scaled(kButtonWidth);
}

int TabStripWindow::MeasuredWidth(const std::string& name) {
    // The padding counts twice, once for each side of the name.
    return tools_.TextWidth(tools_.TabFont(), ToOleString(name)) + 2 * tools_.Scaled(kTabPadding);
}

// Does not call chosen_, so a callback that answers a choice by calling this starts no loop.
void TabStripWindow::SetCurrent(int index) {
    if (index == strip_.Current()) return;
    strip_.SetCurrent(index);
    Changed();
}

void TabStripWindow::Remeasure() {
    strip_.Remeasure([this](const std::string& name) { return MeasuredWidth(name); });
    Changed();
}

void TabStripWindow::Changed() {
    strip_.SetGeometry(width_, ButtonWidth());
    const int current = strip_.Current();
    std::wstring name = current >= 0 ? ToOleString(strip_.Name(current)) : std::wstring();
    // The text is set before the events below are raised, so a tool that reacts by asking for the
    // strip's name gets the new one.
    if (name != name_) {
        name_ = std::move(name);
        SetWindowTextW(window_.Get(), name_.c_str());
    }
    if (current != announced_) {
        // Remembered even when it is -1, so a tab that becomes current again after there was none
        // is announced again. The events carry child ids, hence current + 1.
        announced_ = current;
        if (current >= 0) {
            NotifyWinEvent(EVENT_OBJECT_SELECTION, window_.Get(), OBJID_CLIENT, current + 1);
            if (GetFocus() == window_.Get())
                NotifyWinEvent(EVENT_OBJECT_FOCUS, window_.Get(), OBJID_CLIENT, current + 1);
        }
    }
    InvalidateRect(window_.Get(), nullptr, FALSE);
}

void TabStripWindow::Choose(int index) {
    // An index outside the strip, such as that of a click beside the tabs, is dropped here, so
    // callers need not check first.
    if (index >= 0 && index < strip_.Count() && index != strip_.Current()) chosen_(index);
}

RECT TabStripWindow::TabRect(int index) const {
    return RECT{strip_.LeftOf(index), 0, strip_.RightOf(index), Height()};
}

LRESULT TabStripWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            return PaintWithin(window, [this](HDC context, const RECT& area) { Paint(context, area); });
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            width_ = LOWORD(lParam);
            // The new width must reach the model before the current tab is brought into view,
            // which depends on the room there is.
            strip_.SetGeometry(width_, ButtonWidth());
            strip_.KeepCurrentInView();
            Changed();
            return 0;
        case WM_LBUTTONDOWN: {
            SetFocus(window);
            const int x = static_cast<short>(LOWORD(lParam));
            // With a room of 200 and buttons 18 wide, x = 210 hits the left button and x = 230 the
            // right one.
            if (strip_.Overflows() && x >= strip_.Room()) {
                strip_.ScrollBy(x < strip_.Room() + ButtonWidth() ? -1 : 1);
                Changed();
                return 0;
            }
            Choose(strip_.TabAt(x));
            return 0;
        }
        case WM_MOUSEWHEEL:
            // One step for each message, whatever the size of the turn; turning the wheel forward
            // scrolls left.
            strip_.ScrollBy(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -1 : 1);
            Changed();
            return 0;
        case WM_KEYDOWN: {
            // Home and End step by the whole count, which reaches past the end from any tab: with
            // five tabs, -5 and 5. Stepped turns that into an index.
            const int step = wParam == VK_LEFT    ? -1
                             : wParam == VK_RIGHT ? 1
                             : wParam == VK_HOME  ? -strip_.Count()
                             : wParam == VK_END   ? strip_.Count()
                                                  : 0;
            if (step == 0) break;
            Choose(strip_.Stepped(step));
            return 0;
        }
        case WM_GETOBJECT:
            if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
                // Made once and kept, so later requests get the same object, and the destructor
                // has one object to detach.
                if (!accessible_) accessible_ = ComRef<TabStripAccessible>(new TabStripAccessible(*this));
                return LresultFromObject(IID_IAccessible, wParam, accessible_.Get());
            }
            break;
        case WM_GETDLGCODE:
            // Without this a dialog's keyboard handling would take the arrow keys to move between
            // controls.
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The focus rectangle is drawn only while the window has the focus, so gaining and
            // losing it both need a repaint.
            InvalidateRect(window, nullptr, FALSE);
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void TabStripWindow::Paint(HDC target, const RECT& area) {
    const int height = Height();
    HDC context = buffer_.Prepare(target, width_, height);
    FillRect(context, &area, tools_.Brush(kStripBackground));
    SetBkMode(context, TRANSPARENT);
    const UniqueSelection font = SelectInto(context, tools_.TabFont());
    SetTextColor(context, static_cast<COLORREF>(kTabText));
    const int room = strip_.Room();
    const int current = strip_.Current();
    const bool focused = GetFocus() == window_.Get();
    // The tabs in view, the current one raised and white.
    for (int i = std::max(strip_.FirstInView(), 0); i < strip_.Count() && strip_.LeftOf(i) < room; ++i) {
        // A tab that reaches past the room is cut off there, which keeps it from running under the
        // scroll buttons. The other tabs start 2 scaled pixels lower than the current one.
        RECT tab{strip_.LeftOf(i), i == current ? 0 : tools_.Scaled(2), std::min(strip_.RightOf(i), room), height};
        if (tab.right <= area.left || tab.left >= area.right) continue;
        FillRect(context, &tab, tools_.Brush(i == current ? kCurrentBackground : kTabBackground));
        FrameRect(context, &tab, tools_.Brush(kTabEdge));
        const std::wstring name = ToOleString(strip_.Name(i));
        RECT text = tab;
        DrawTextW(context, name.c_str(), static_cast<int>(name.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (i == current && focused) {
            InflateRect(&text, -tools_.Scaled(3), -tools_.Scaled(3));
            DrawFocusRect(context, &text);
        }
    }
    if (strip_.Overflows()) {
        RECT left{room, 0, room + ButtonWidth(), height};
        // Runs to the window's edge rather than for a button's width, so no strip is left undrawn
        // beside it.
        RECT right{room + ButtonWidth(), 0, width_, height};
        DrawFrameControl(context, &left, DFC_SCROLL,
                         DFCS_SCROLLLEFT | (strip_.CanScrollLeft() ? 0u : static_cast<UINT>(DFCS_INACTIVE)));
        DrawFrameControl(context, &right, DFC_SCROLL,
                         DFCS_SCROLLRIGHT | (strip_.CanScrollRight() ? 0u : static_cast<UINT>(DFCS_INACTIVE)));
    }
    buffer_.Show(target, area);
}

}  // namespace hosts::builtin::window
