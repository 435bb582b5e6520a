// What a slide's thumbnail shows, for both of the built-in host's windows to
// draw as it says: its background in the scheme's first colour, a border, a
// shadow, its number beside it, and its title and body by its layout (a
// title slide's title and subtitle in the middle; a bullet slide's title at
// the top over an accent rule, one or two bullets under it). Boxes are in
// pixels at 96 pixels per inch, from the thumbnail's top left; texts UTF-8.
#pragma once

#include "hosts/builtin/SlideList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hosts::builtin::window::thumbnails {

// Colours as 0x00BBGGRR, GDI's own order.
inline constexpr std::int32_t kViewBackground = 0x00E6E6E6;
inline constexpr std::int32_t kShadowColour = 0x00C0C0C0;
inline constexpr std::int32_t kBorderColour = 0x00A0A0A0;
inline constexpr std::int32_t kNumberColour = 0x00404040;
inline constexpr std::int32_t kEmptyTextColour = 0x00707070;
inline constexpr char kNoPresentations[] = "Нет открытых презентаций";

// The fonts, by their height in pixels at 96 pixels per inch.
enum class Font { Number, Title, Text };
inline constexpr int kNumberFontPixels = 13;
inline constexpr int kTitleFontPixels = 20;
inline constexpr int kTextFontPixels = 13;
constexpr int FontPixels(Font font) {
    return font == Font::Title ? kTitleFontPixels : font == Font::Number ? kNumberFontPixels : kTextFontPixels;
}

struct Rect {
    int left, top, width, height;
};

struct Text {
    enum class Align { Left, Centre, Right };
    std::string text;
    Rect box;
    Align align;
    bool bottom;  // set against the box's bottom rather than its top
    Font font;
    std::int32_t colour;
};

struct Contents {
    std::int32_t background;
    std::vector<Rect> rules;  // in accent
    std::int32_t accent;
    std::vector<Text> texts;
};

// Slide position's (0-based) title and body.
Contents ContentsOf(std::size_t position, const SlideState& slide);

// Its number's text: "1", "100000".
std::string NumberText(std::size_t position);

}  // namespace hosts::builtin::window::thumbnails
