/*
 * Keeps the fonts, brushes and measuring context for painting at one resolution. A new resolution
 * remakes the fonts and the digit width measured from them, while brushes do not depend on it and
 * stay.
 */
#include "hosts/builtin/window/win32/DrawingTools.h"

#include "platform/vcl/win32/DisplayResolution.h"

#include <algorithm>

namespace hosts::builtin::window {
namespace {

// The designed height of the tabs' text, as the system's own controls.
constexpr int kTabFontPixels = 13;
// More colours than a view shows at once: the oldest are let go together.
constexpr std::size_t kMostBrushes = 256;

UniqueFont MakeFont(int height, bool bold) {
    // A negative height asks GDI for the height of the characters, a positive one for that of the
    // whole line cell.
    return UniqueFont(CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                  L"Tahoma"));
}

}  // namespace

DrawingTools::DrawingTools(int dpi) : dpi_(dpi), measuring_(CreateCompatibleDC(nullptr)) {
    MakeFonts();
}

void DrawingTools::SetDpi(int dpi) {
    if (dpi == dpi_) return;
    dpi_ = dpi;
    MakeFonts();
}

int DrawingTools::Scaled(int designed) const noexcept {
    return ScaleToDpi(designed, dpi_);
}

int DrawingTools::Designed(int pixels) const noexcept {
    // Adding dpi_ - 1 rounds up: with a design of 96 and a resolution of 144, 100 pixels give 9743
    // / 144 = 67, not 66.
    return static_cast<int>((static_cast<long long>(pixels) * kDesignDpi + dpi_ - 1) / dpi_);
}

void DrawingTools::MakeFonts() {
    using Kind = thumbnails::Font;
    for (const Kind font : {Kind::Number, Kind::Title, Kind::Text})
        fonts_[static_cast<int>(font)] =
            MakeFont(ScaleFontHeightToDpi(thumbnails::FontPixels(font), dpi_), font == Kind::Title);
    tabFont_ = MakeFont(ScaleFontHeightToDpi(kTabFontPixels, dpi_), false);
    // Started from 0 again, or a lower resolution would keep the wider digits.
    digitWidth_ = 0;
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit)
        digitWidth_ = std::max(digitWidth_, TextWidth(Font(Kind::Number), std::wstring_view(&digit, 1)));
}

HBRUSH DrawingTools::Brush(std::int32_t bgr) {
    const auto found = brushes_.find(bgr);
    if (found != brushes_.end()) return found->second.Get();
    if (brushes_.size() >= kMostBrushes) brushes_.clear();
    // The top byte of a COLORREF selects other kinds of colour, so it is cleared.
    const auto colour = static_cast<COLORREF>(bgr) & 0x00FFFFFF;
    return brushes_.emplace(bgr, UniqueBrush(CreateSolidBrush(colour))).first->second.Get();
}

int DrawingTools::TextWidth(HFONT font, std::wstring_view text) {
    // The font is selected only for this call, so MakeFonts can later replace it.
    const UniqueSelection selected = SelectInto(measuring_.Get(), font);
    SIZE size{};
    GetTextExtentPoint32W(measuring_.Get(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

}  // namespace hosts::builtin::window
