// The built-in host's own window on Windows: the open presentations as tabs,
// the active one's slides as numbered thumbnails in their scheme colours, a
// status line with its slide count, its name in the caption. It follows the
// model through an observer, change by change: a change marks for drawing
// only what it changes, and the drawing waits for the message loop, merged
// with the next changes; a hidden window does nothing per change and is
// brought up to date once, when it is shown. Shown while the host is Visible.
#pragma once

#include "hosts/builtin/MemoryBackend.h"
#include "hosts/builtin/window/win32/DrawingTools.h"
#include "hosts/builtin/window/win32/SlideView.h"
#include "hosts/builtin/window/win32/StatusLine.h"
#include "hosts/builtin/window/win32/TabStripWindow.h"
#include "platform/ole/WindowsApi.h"
#include "platform/ole/WindowsOwners.h"

#include <memory>
#include <optional>
#include <string>

namespace hosts::builtin::window {

// Where thumbnail i (0-based) of a slide view whose client area is that
// wide is drawn, scrolled to its top, in the view's client coordinates,
// with numbers numberWidth wide (in the layout's pixels): the layout of
// ThumbnailLayout.h at 96 pixels per inch; at another resolution, each of
// its numbers scaled to it.
RECT ThumbnailRect(std::size_t i, int clientWidth, int dpi = 96, int numberWidth = 0);

class HostWindow {
public:
    explicit HostWindow(MemoryBackend& model);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND Handle() const noexcept { return window_.Get(); }
    const SlideView& View() const noexcept { return *view_; }
    const TabStripWindow& Tabs() const noexcept { return *tabs_; }
    HWND Status() const noexcept { return status_->Handle(); }

    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Follow(const MemoryBackend::Change& change);
    void FollowInView(const MemoryBackend::Change& change, const MemoryBackend::PresentationState* shown);
    void ShowActive();
    // Everything brought up to date at once, after changes made while hidden.
    void CatchUp();
    // The tabs made afresh; a new tab's width in the strip.
    void Rebuild();
    auto Measure() {
        return [this](const std::string& name) { return tabs_->MeasuredWidth(name); };
    }
    void PlaceChildren();
    // The caption, when it changes.
    void SetCaption(const std::string& text);

    MemoryBackend& model_;
    MemoryBackend::ObserverId observer_ = 0;
    UniqueWindow window_;
    std::optional<DrawingTools> tools_;
    std::unique_ptr<TabStripWindow> tabs_;
    std::unique_ptr<SlideView> view_;
    std::unique_ptr<StatusLine> status_;
    std::wstring caption_;
    bool tabsShown_ = false;
    // While the window is hidden the tabs and texts are left as they are,
    // and brought up to date once, when it is shown.
    bool stale_ = true;
};

// The in-memory backend with the host's window attached; the window goes
// with the backend.
std::unique_ptr<MemoryBackend> MakeWindowedModel();

}  // namespace hosts::builtin::window
