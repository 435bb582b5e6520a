// The host's slide view on Windows: a child window with a vertical scroll
// bar, drawing the thumbnails of the one description (ThumbnailLayout.h,
// ThumbnailContents.h) that intersect the area to paint, through a back
// buffer. A virtual view: the grid is laid out in the layout's pixels at 96
// pixels per inch and scrolled by a 64-bit offset; the bar's range is
// computed (ViewScroll.h), scaled where the grid passes an int.
#pragma once

#include "hosts/builtin/SlideList.h"
#include "hosts/builtin/window/ThumbnailLayout.h"
#include "hosts/builtin/window/ViewScroll.h"
#include "hosts/builtin/window/win32/BackBuffer.h"
#include "hosts/builtin/window/win32/DrawingTools.h"
#include "platform/ole/WindowsOwners.h"

#include <cstdint>

namespace hosts::builtin::window {

class SlideView {
public:
    SlideView(HWND parent, DrawingTools& tools);
    ~SlideView();
    SlideView(const SlideView&) = delete;
    SlideView& operator=(const SlideView&) = delete;

    HWND Handle() const noexcept { return window_.Get(); }

    // The bar's thumb in pixels of its track, as last drawn.
    struct Thumb {
        int top = 0, length = 0;
        bool shown = false;
        bool operator==(const Thumb&) const = default;
    };

    // The slides shown (none when null: "Нет открытых презентаций"); the
    // list stays the model's. Told after every change of the model, since a
    // change may move the list.
    void SetSlides(const SlideList* slides);
    // The list kept valid while the window is hidden, and nothing else: the
    // bar and the drawing are brought up to date by SetSlides when it shows.
    void HoldSlides(const SlideList* slides) noexcept { slides_ = slides; }
    // Marks for drawing: everything; slide i; every slide from position on.
    void InvalidateAll() const;
    void InvalidateSlide(std::size_t i) const;
    void InvalidateFrom(std::size_t position) const;
    // The fonts or the resolution changed.
    void Remeasure();

    // How far the view is scrolled, in the layout's pixels.
    std::int64_t Offset() const noexcept { return offset_; }
    void ScrollToOffset(std::int64_t offset);
    thumbnails::Grid Layout() const;
    // Where thumbnail i is drawn now, in the client's coordinates.
    RECT ThumbnailRect(std::size_t i) const { return OnScreen(Layout().At(i)); }
    // Keys, wheel and bar: the frame hands on what reaches it.
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    ScrollRange Range() const;
    void UpdateBar();
    // A rectangle of the grid (from its top) as the client's.
    RECT OnScreen(const thumbnails::Box& box) const;
    void Paint(HDC target, const RECT& area);
    void Draw(HDC context, const thumbnails::Grid& grid, std::size_t at, const SlideState& slide);
    bool Key(WPARAM key);
    void BarScrolled(WORD request);

    DrawingTools& tools_;
    UniqueWindow window_;
    const SlideList* slides_ = nullptr;
    std::size_t count_ = 0;    // as the bar was last set for
    bool barPending_ = false;  // its new range waits in the message queue
    Thumb thumb_;
    std::int64_t offset_ = 0;
    int width_ = 0, height_ = 0;  // the client's, in pixels
    BackBuffer buffer_;
};

}  // namespace hosts::builtin::window
