/*
 * Draws a scrollable grid of slide thumbnails in a child window and turns size, wheel, bar and key
 * messages into one scroll offset. The slides, client size and resolution feed a layout worked out
 * anew at each use, so painting, marking for drawing and scrolling share the same positions. The
 * offset stays in the layout's pixels; rectangles become window pixels only when drawn or marked.
 * A changed slide count reaches the bar later, through a posted message. The list belongs to the
 * caller, who must hand over its new address before the next message reads it.
 */
#include "hosts/builtin/window/win32/SlideView.h"

#include "hosts/builtin/window/ThumbnailContents.h"
#include "hosts/builtin/window/win32/ObjectWindow.h"
#include "platform/ole/TextConversion.h"

#include <algorithm>
#include <string>

namespace hosts::builtin::window {
namespace {

constexpr wchar_t kClassName[] = L"PresentationSlideView";
// Posted to the view to set its bar's range after changes.
constexpr UINT kUpdateBar = WM_APP + 1;

// Characters in the last slide's number, the longest one; an empty list is measured as if it had
// one slide, so count - 1 never wraps round.
int Digits(std::size_t count) {
    return static_cast<int>(thumbnails::NumberText(count == 0 ? 0 : count - 1).size());
}

// Where the bar's thumb stands, in pixels of its track, as the bar draws it.
SlideView::Thumb ThumbOf(const SCROLLINFO& bar, int height) {
    const std::int64_t range = std::int64_t{bar.nMax} - bar.nMin + 1;
    // A page that holds the whole range leaves no thumb, and the division by range - nPage below
    // never meets zero.
    if (range <= static_cast<std::int64_t>(bar.nPage)) return {};
    const std::int64_t track = std::max(0, height - 2 * GetSystemMetrics(SM_CYVSCROLL));
    const std::int64_t length =
        std::max<std::int64_t>(GetSystemMetrics(SM_CYVTHUMB), track * static_cast<std::int64_t>(bar.nPage) / range);
    // The thumb travels over the track less its own length. With a track of 600 pixels, a range of
    // 3000, a page of 600 and a position of 1200, the length is 120 and the top is 480 * 1200 /
    // 2400 = 240.
    const std::int64_t top = (track - length) * (bar.nPos - bar.nMin) / (range - bar.nPage);
    return {static_cast<int>(top), static_cast<int>(length), true};
}

UINT Alignment(const thumbnails::Text& text) {
    using Align = thumbnails::Text::Align;
    const UINT across = text.align == Align::Left ? DT_LEFT : text.align == Align::Centre ? DT_CENTER : DT_RIGHT;
    // DT_BOTTOM works only together with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand in a
    // slide's text as itself.
    return across | (text.bottom ? DT_BOTTOM : DT_TOP) | DT_SINGLELINE | DT_NOPREFIX;
}

}  // namespace

SlideView::SlideView(HWND parent, DrawingTools& tools) : tools_(tools) {
    RegisterObjectClass<SlideView>(kClassName);
    // Its name is what assistive tools read for it.
    window_.Reset(CreateWindowExW(0, kClassName, L"Слайды", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, 0, 0, 0, 0,
                                  parent, nullptr, GetModuleHandleW(nullptr), this));
    UpdateBar();
}

SlideView::~SlideView() {
    // Detached here, while the members still exist, so that the messages sent during the window's
    // destruction no longer reach Handle.
    DetachAndDestroy(window_);
}

thumbnails::Grid SlideView::Layout() const {
    const std::size_t count = slides_ ? slides_->size() : 0;
    // The number's room in the layout's pixels, from the widest digit at the window's resolution.
    const int number = tools_.Designed(Digits(count) * tools_.DigitWidth() + 1);
    // Window pixels to layout pixels: a client 1380 wide at 144 pixels per inch is laid out as 920
    // wide.
    return thumbnails::Grid(width_ * kDesignDpi / tools_.Dpi(), count, number);
}

ScrollRange SlideView::Range() const {
    return ScrollRange(Layout().Height(), height_ * kDesignDpi / tools_.Dpi());
}

// Brings the offset and the bar into line with the current slides, size and resolution. It marks
// nothing of the view itself for drawing.
void SlideView::UpdateBar() {
    count_ = slides_ ? slides_->size() : 0;
    const ScrollRange range = Range();
    // Clamped before the bar's position is computed from it, since fewer slides or a taller window
    // can leave the old offset past the end.
    offset_ = range.Clamped(offset_);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    // SIF_DISABLENOSCROLL greys the bar instead of removing it when everything fits, so the
    // client's width, and with it the grid's columns, does not change.
    bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    bar.nMin = 0;
    // The system lets a bar's position reach nMax - nPage + 1 at most. With BarMost 2400 and
    // BarPage 600, nMax is 2999 and the last position is 2400 again.
    bar.nMax = range.BarMost() + range.BarPage() - 1;
    bar.nPage = static_cast<UINT>(range.BarPage());
    bar.nPos = range.BarAt(offset_);
    // Drawn again only when its thumb moves by a pixel: a slide added to
    // a long presentation seldom moves it, and drawing a bar costs Wine as
    // much as drawing the whole view ten times.
    const Thumb thumb = ThumbOf(bar, height_);
    SetScrollInfo(window_.Get(), SB_VERT, &bar, thumb == thumb_ ? FALSE : TRUE);
    thumb_ = thumb;
}

void SlideView::SetSlides(const SlideList* slides) {
    // Only a step between no list and some list counts here. Two different non-null addresses may
    // be the same list moved, so a caller that switches presentations calls InvalidateAll itself.
    const bool another = slides != slides_ && (slides == nullptr || slides_ == nullptr);
    const int roomBefore = Layout().NumberRoomWidth();
    slides_ = slides;
    const std::size_t count = slides ? slides->size() : 0;
    // Compared with the count the bar was last set or asked for, so changes taken in by HoldSlides
    // while hidden are still noticed.
    if (count == count_ && !another) return;
    // The bar's new range is set from the message loop, once for every
    // change until then: the system draws a bar at once when it is set.
    count_ = count;
    if (!barPending_) {
        barPending_ = true;
        PostMessageW(window_.Get(), kUpdateBar, 0, 0);
    }
    // One more digit widens the numbers' room and moves every thumbnail.
    if (another || Layout().NumberRoomWidth() != roomBefore) InvalidateAll();
}

void SlideView::InvalidateAll() const {
    InvalidateRect(window_.Get(), nullptr, FALSE);
}

RECT SlideView::OnScreen(const thumbnails::Box& box) const {
    // Far above or below is kept far, where nothing is drawn.
    const std::int64_t top = std::clamp<std::int64_t>(box.top - offset_, -(1 << 24), 1 << 24);
    // The limit keeps the cast and the scaling within an int: 16777216 at 144 pixels per inch
    // becomes 25165824. Right and bottom edges are scaled as positions, not as sizes, so boxes
    // that touch in the layout share an edge on screen.
    const int y = static_cast<int>(top);
    return RECT{tools_.Scaled(box.left), tools_.Scaled(y), tools_.Scaled(box.left + box.width),
                tools_.Scaled(y + box.height)};
}

void SlideView::InvalidateSlide(std::size_t i) const {
    // A position past the end, or no list at all, is ignored.
    if (!slides_ || i >= slides_->size()) return;
    const RECT cell = OnScreen(Layout().CellAt(i));
    if (cell.bottom <= 0 || cell.top >= height_) return;
    InvalidateRect(window_.Get(), &cell, FALSE);
}

// A slide put in at a position moves all those after it, so the strip from that slide's row to the
// bottom is marked at full width, including earlier slides of the same row. A row scrolled off
// above marks the whole view.
void SlideView::InvalidateFrom(std::size_t position) const {
    const RECT cell = OnScreen(Layout().CellAt(position));
    if (cell.top >= height_) return;
    const RECT below{0, std::max<LONG>(0, cell.top), width_, height_};
    InvalidateRect(window_.Get(), &below, FALSE);
}

// New digit widths or a new resolution change the layout, so the bar goes first and clamps the
// offset. The offset itself needs no conversion, being in the layout's pixels.
void SlideView::Remeasure() {
    UpdateBar();
    InvalidateAll();
}

void SlideView::ScrollToOffset(std::int64_t offset) {
    // Callers may pass any offset, even beyond the ends; one that clamps to the present offset
    // draws nothing.
    offset = Range().Clamped(offset);
    if (offset == offset_) return;
    offset_ = offset;
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_POS;
    bar.nPos = Range().BarAt(offset_);
    SetScrollInfo(window_.Get(), SB_VERT, &bar, TRUE);
    InvalidateAll();
}

bool SlideView::Key(WPARAM key) {
    using Step = ScrollRange::Step;
    // Home and End go to the ends, with Ctrl or without.
    Step step;
    switch (key) {
        case VK_UP:
            step = Step::LineUp;
            break;
        case VK_DOWN:
            step = Step::LineDown;
            break;
        case VK_PRIOR:
            step = Step::PageUp;
            break;
        case VK_NEXT:
            step = Step::PageDown;
            break;
        case VK_HOME:
            step = Step::Top;
            break;
        case VK_END:
            step = Step::Bottom;
            break;
        default:
            // Tells Handle to leave the key to the system's default handling.
            return false;
    }
    ScrollToOffset(Range().Scrolled(offset_, step));
    return true;
}

void SlideView::BarScrolled(WORD request) {
    using Step = ScrollRange::Step;
    const ScrollRange range = Range();
    switch (request) {
        case SB_LINEUP:
            ScrollToOffset(range.Scrolled(offset_, Step::LineUp));
            break;
        case SB_LINEDOWN:
            ScrollToOffset(range.Scrolled(offset_, Step::LineDown));
            break;
        case SB_PAGEUP:
            ScrollToOffset(range.Scrolled(offset_, Step::PageUp));
            break;
        case SB_PAGEDOWN:
            ScrollToOffset(range.Scrolled(offset_, Step::PageDown));
            break;
        case SB_TOP:
            ScrollToOffset(0);
            break;
        case SB_BOTTOM:
            ScrollToOffset(range.Most());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The 32-bit track position, not the message's 16 bits.
            SCROLLINFO bar{};
            bar.cbSize = sizeof bar;
            bar.fMask = SIF_TRACKPOS;
            GetScrollInfo(window_.Get(), SB_VERT, &bar);
            // The bar may count in coarser units than the layout's pixels in a very tall grid, so
            // its position is converted back.
            ScrollToOffset(range.OffsetAt(bar.nTrackPos));
            break;
        }
        default:
            break;
    }
}

LRESULT SlideView::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            return PaintWithin(window, [this](HDC context, const RECT& area) { Paint(context, area); });
        case WM_ERASEBKGND:
            return 1;  // every paint fills its area
        case WM_SIZE:
            // Sent again, at the same size, when the system lays out the bar.
            if (LOWORD(lParam) == width_ && HIWORD(lParam) == height_) return 0;
            // Stored before UpdateBar, because setting the bar can send WM_SIZE again, and the
            // comparison above then ends that nested call.
            width_ = LOWORD(lParam);
            height_ = HIWORD(lParam);
            UpdateBar();
            InvalidateAll();
            return 0;
        case kUpdateBar:
            // Cleared first, so that a later change posts a new message; all changes made before
            // this one are covered by the single update.
            barPending_ = false;
            UpdateBar();
            return 0;
        case WM_VSCROLL:
            BarScrolled(LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            // Stays 3 if the system's setting cannot be read. A setting of one page per notch
            // becomes the number of scroll lines in the view's height.
            UINT lines = 3;
            SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
            const int perNotch =
                lines == WHEEL_PAGESCROLL ? height_ * kDesignDpi / tools_.Dpi() / kScrollLine : static_cast<int>(lines);
            ScrollToOffset(Range().Wheeled(offset_, GET_WHEEL_DELTA_WPARAM(wParam), perNotch));
            return 0;
        }
        case WM_KEYDOWN:
            if (Key(wParam)) return 0;
            break;
        case WM_GETDLGCODE:
            // Has a dialog-style message loop send the arrow keys here instead of moving the focus
            // with them.
            return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
            // A click does not focus a child window by itself, and without the focus no keys would
            // arrive.
            SetFocus(window);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void SlideView::Paint(HDC target, const RECT& area) {
    HDC context = buffer_.Prepare(target, width_, height_);
    FillRect(context, &area, tools_.Brush(thumbnails::kViewBackground));
    SetBkMode(context, TRANSPARENT);
    const UniqueSelection font = SelectInto(context, tools_.Font(thumbnails::Font::Text));
    // Only a missing list gets the text; an empty one leaves plain background. The text is centred
    // in the whole client, not in the area, so a partial paint puts it in the same place.
    if (!slides_) {
        SetTextColor(context, static_cast<COLORREF>(thumbnails::kEmptyTextColour));
        RECT client{0, 0, width_, height_};
        const std::wstring text = ToOleString(thumbnails::kNoPresentations);
        SelectObject(context, tools_.Font(thumbnails::Font::Title));
        DrawTextW(context, text.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        // The area in the layout's pixels, rounded outwards, from the grid's top.
        const thumbnails::Grid grid = Layout();
        const int dpi = tools_.Dpi();
        const auto down = [dpi](LONG pixels) { return static_cast<std::int64_t>(pixels) * kDesignDpi / dpi; };
        // Together with down this covers partly touched layout pixels: at 144 pixels per inch,
        // pixel 100 becomes 66 downwards and 67 upwards. Rounding both down could miss a cell at
        // the area's edge.
        const auto up = [dpi](LONG pixels) { return (static_cast<std::int64_t>(pixels) * kDesignDpi + dpi - 1) / dpi; };
        const thumbnails::Cells cells = grid.In(static_cast<int>(down(area.left)), offset_ + down(area.top),
                                                static_cast<int>(up(area.right)), offset_ + up(area.bottom));
        // Visits only the cells that meet the area, as runs of consecutive slides, so the cost of
        // a paint follows the area and not the length of the presentation.
        grid.ForEachRun(cells, [&](std::size_t first, std::size_t count) {
            slides_->ForEach(first, count,
                             [&](std::size_t at, const SlideState& slide) { Draw(context, grid, at, slide); });
        });
    }
    buffer_.Show(target, area);
}

void SlideView::Draw(HDC context, const thumbnails::Grid& grid, std::size_t at, const SlideState& slide) {
    const RECT thumb = OnScreen(grid.At(at));
    const thumbnails::Contents contents = thumbnails::ContentsOf(at, slide);
    // Drawn from back to front: the thumbnail covers its shadow except for the strip that sticks
    // out at the right and bottom, and rules and texts come on top.
    RECT shadow = thumb;
    OffsetRect(&shadow, tools_.Scaled(thumbnails::kShadow), tools_.Scaled(thumbnails::kShadow));
    FillRect(context, &shadow, tools_.Brush(thumbnails::kShadowColour));
    FillRect(context, &thumb, tools_.Brush(contents.background));
    // FrameRect draws inside the rectangle and one pixel thick, at any resolution.
    FrameRect(context, &thumb, tools_.Brush(thumbnails::kBorderColour));
    const auto inThumb = [&](const thumbnails::Rect& box) {
        return RECT{thumb.left + tools_.Scaled(box.left), thumb.top + tools_.Scaled(box.top),
                    thumb.left + tools_.Scaled(box.left + box.width), thumb.top + tools_.Scaled(box.top + box.height)};
    };
    for (const thumbnails::Rect& rule : contents.rules) {
        const RECT area = inThumb(rule);
        FillRect(context, &area, tools_.Brush(contents.accent));
    }
    // Takes the box by value because DrawTextW wants a rectangle it may write to.
    const auto drawText = [&](const std::string& utf8, RECT box, UINT format, thumbnails::Font font,
                              std::int32_t colour) {
        const std::wstring text = ToOleString(utf8);
        SelectObject(context, tools_.Font(font));
        // Keeps the three colour bytes only, as a COLORREF with a non-zero high byte is not read
        // as a plain RGB value.
        SetTextColor(context, static_cast<COLORREF>(colour) & 0x00FFFFFF);
        DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &box, format);
    };
    // The number right-aligned in its room, which is as wide as the largest number needs.
    const RECT number = OnScreen(grid.NumberAt(at));
    drawText(thumbnails::NumberText(at), number, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX,
             thumbnails::Font::Number, thumbnails::kNumberColour);
    for (const thumbnails::Text& text : contents.texts)
        drawText(text.text, inThumb(text.box), Alignment(text), text.font, text.colour);
}

}  // namespace hosts::builtin::window
