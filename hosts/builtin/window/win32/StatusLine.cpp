/*
 * Shows one line of text in a child window of its own. SetText converts the UTF-8 text, keeps it
 * in text_ and hands it to the window as well, then only marks the window for redrawing. Handle
 * does the drawing later, from text_, when WM_PAINT comes.
 */
#include "hosts/builtin/window/win32/StatusLine.h"

#include "hosts/builtin/window/win32/ObjectWindow.h"
#include "platform/ole/TextConversion.h"

namespace hosts::builtin::window {
namespace {

constexpr wchar_t kClassName[] = L"PresentationStatusLine";
constexpr int kIndent = 6;  // the text from the left edge, at 96 pixels per inch

}  // namespace

StatusLine::StatusLine(HWND parent, DrawingTools& tools) : tools_(tools) {
    RegisterObjectClass<StatusLine>(kClassName);
    window_.Reset(CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr,
                                  GetModuleHandleW(nullptr), this));
}

StatusLine::~StatusLine() {
    DetachAndDestroy(window_);
}

void StatusLine::SetText(const std::string& utf8) {
    std::wstring text = ToOleString(utf8);
    // The same text again stops here, so repeated updates cost no window call and no repaint.
    if (text == text_) return;
    text_ = std::move(text);
    SetWindowTextW(window_.Get(), text_.c_str());
    // FALSE asks for no erasing: the paint fills the whole client area itself.
    InvalidateRect(window_.Get(), nullptr, FALSE);
}

LRESULT StatusLine::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            return PaintWithin(window, [this, window](HDC context, const RECT&) {
                RECT client{};
                GetClientRect(window, &client);
                FillRect(context, &client, GetSysColorBrush(COLOR_BTNFACE));
                const UniqueSelection font = SelectInto(context, tools_.TabFont());
                SetBkMode(context, TRANSPARENT);
                SetTextColor(context, GetSysColor(COLOR_BTNTEXT));
                client.left += tools_.Scaled(kIndent);
                DrawTextW(context, text_.c_str(), static_cast<int>(text_.size()), &client,
                          DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            });
        // Returning 1 says the background is done. Letting the system erase it first would make
        // the line flicker before WM_PAINT covers it.
        case WM_ERASEBKGND:
            return 1;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace hosts::builtin::window
