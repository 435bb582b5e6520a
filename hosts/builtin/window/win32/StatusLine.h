// The status line under the host's slide view on Windows: one line of text
// (the window's text, which assistive tools read) drawn in the tabs' font.
// A new text is drawn later, from the message loop, as the rest of the
// window is: the system's static control draws it at once, inside the call
// that set it.
#pragma once

#include "hosts/builtin/window/win32/DrawingTools.h"
#include "platform/ole/WindowsOwners.h"

#include <string>

namespace hosts::builtin::window {

class StatusLine {
public:
    StatusLine(HWND parent, DrawingTools& tools);
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    HWND Handle() const noexcept { return window_.Get(); }
    void SetText(const std::string& utf8);

    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    DrawingTools& tools_;
    UniqueWindow window_;
    std::wstring text_;
};

}  // namespace hosts::builtin::window
