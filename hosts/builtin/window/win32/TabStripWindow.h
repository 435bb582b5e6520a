// The open presentations as tabs on Windows: a child window drawing the tab
// strip's model (TabStrip.h) through a back buffer, those tabs in view only;
// a click or the arrow keys (Home and End: the first and the last) choose a
// tab, the wheel and the two buttons scroll the strip. The window's text is
// the current tab's name; assistive tools see the strip as a list of its
// tabs (TabStripAccessible.h), told when another one is selected.
#pragma once

#include "hosts/builtin/window/TabStrip.h"
#include "hosts/builtin/window/win32/BackBuffer.h"
#include "hosts/builtin/window/win32/DrawingTools.h"
#include "hosts/builtin/window/win32/TabStripAccessible.h"
#include "platform/ole/WindowsOwners.h"

#include <functional>
#include <string>

namespace hosts::builtin::window {

class TabStripWindow {
public:
    // chosen: the user chose tab index.
    TabStripWindow(HWND parent, DrawingTools& tools, std::function<void(int)> chosen);
    ~TabStripWindow();
    TabStripWindow(const TabStripWindow&) = delete;
    TabStripWindow& operator=(const TabStripWindow&) = delete;

    HWND Handle() const noexcept { return window_.Get(); }
    // The strip's model, changed by the frame (TabsFollow.h), which then calls Changed().
    const TabStrip& Strip() const noexcept { return strip_; }
    TabStrip& Strip() noexcept { return strip_; }
    // Every tab's height, in pixels.
    int Height() const noexcept;

    void SetCurrent(int index);
    // Where tab index is drawn, in the window's client coordinates.
    RECT TabRect(int index) const;
    // The fonts or the resolution changed.
    void Remeasure();

    // A tab's width for that name.
    int MeasuredWidth(const std::string& name);
    // After any change of the strip: its geometry, its name, drawn anew.
    void Changed();
    // As a click on tab index: the user chose it (nothing when it is current).
    void Choose(int index);

    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    int ButtonWidth() const noexcept;
    void Paint(HDC target, const RECT& area);

    DrawingTools& tools_;
    std::function<void(int)> chosen_;
    UniqueWindow window_;
    TabStrip strip_;
    int width_ = 0;
    std::wstring name_;  // the window's text now
    BackBuffer buffer_;
    int announced_ = -1;  // the current tab as assistive tools were last told
    // Made at the first tool's asking.
    ComRef<TabStripAccessible> accessible_;
};

}  // namespace hosts::builtin::window
