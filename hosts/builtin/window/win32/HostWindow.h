// The built-in host's own window on Windows, drawn with GDI: the active
// presentation's slides as numbered thumbnails in their scheme colours, its
// name in the caption. It follows the model through an observer, repaints
// after every change and is shown while the host is Visible.
#pragma once

#include "hosts/builtin/MemoryBackend.h"
#include "platform/ole/WindowsApi.h"

#include <memory>

namespace pphost::window {

// Where thumbnail i (0-based) of a window whose client area is that wide is
// drawn, in client coordinates: the layout of ThumbnailLayout.h at 96 pixels
// per inch; at another resolution, each of its numbers scaled to it.
RECT ThumbnailRect(int i, int clientWidth, int dpi = 96);

class HostWindow {
public:
    explicit HostWindow(MemoryBackend& model);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND Handle() const noexcept { return window_; }

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Refresh();
    void Paint(HDC context, const RECT& client);
    // The window's resolution, in pixels per inch.
    int dpi_ = 96;

    MemoryBackend& model_;
    MemoryBackend::ObserverId observer_;
    HWND window_ = nullptr;
};

// The in-memory backend with the host's window attached; the window goes
// with the backend.
std::unique_ptr<MemoryBackend> MakeWindowedModel();

}  // namespace pphost::window
