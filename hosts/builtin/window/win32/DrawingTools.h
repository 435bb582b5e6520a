// The GDI objects that the host's window draws with, each made once: a
// brush per colour, the view's fonts per resolution, smoothed (ClearType
// where the system has it, antialiased elsewhere); and a memory context to
// measure texts in. A paint makes none.
#pragma once

#include "hosts/builtin/window/ThumbnailContents.h"
#include "platform/ole/GdiOwners.h"
#include "platform/vcl/win32/DisplayResolution.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace hosts::builtin::window {

class DrawingTools {
public:
    explicit DrawingTools(int dpi);

    int Dpi() const noexcept { return dpi_; }
    // The fonts made again at another resolution.
    void SetDpi(int dpi);
    // A layout's number at the resolution.
    int Scaled(int designed) const noexcept;
    // A distance at the resolution in the layout's pixels, rounded up.
    int Designed(int pixels) const noexcept;

    // A brush of that colour (0x00BBGGRR); kept until the tools go.
    HBRUSH Brush(std::int32_t bgr);
    HFONT Font(thumbnails::Font font) const noexcept { return fonts_[static_cast<int>(font)].Get(); }
    HFONT TabFont() const noexcept { return tabFont_.Get(); }
    // The widest digit of the number font, in pixels.
    int DigitWidth() const noexcept { return digitWidth_; }
    // A text's width in that font, in pixels.
    int TextWidth(HFONT font, std::wstring_view text);

private:
    void MakeFonts();

    int dpi_;
    std::unordered_map<std::int32_t, UniqueBrush> brushes_;
    UniqueFont fonts_[3];
    UniqueFont tabFont_;
    UniqueMemoryContext measuring_;
    int digitWidth_ = 0;
};

}  // namespace hosts::builtin::window
