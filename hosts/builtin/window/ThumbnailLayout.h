// Where both of the built-in host's windows (Qt on Linux, GDI on Windows)
// draw a presentation's slides: a grid of 4:3 thumbnails, each numbered on its
// left, as many to a row as the width holds; and where a slide's own title
// and text stand inside its thumbnail. In pixels of the drawing area.
#pragma once

#include <algorithm>

namespace pphost::window::thumbnails {

inline constexpr int kWidth = 240;
inline constexpr int kHeight = 180;  // 4:3
inline constexpr int kGap = 28;
inline constexpr int kNumberWidth = 26;  // room for the slide number left of each thumbnail
inline constexpr int kNumberGap = 6;     // between the number's right edge and the thumbnail
inline constexpr int kRowHeight = kHeight + kGap;
inline constexpr int kColumnWidth = kNumberWidth + kWidth + kGap;

// Inside a thumbnail: its contents stand this far in from its edges; an
// accent rule under the title, the body below it, a second body line below that.
inline constexpr int kInsetX = 16;
inline constexpr int kInsetY = 14;
inline constexpr int kRuleTop = 34;  // from the top of the contents
inline constexpr int kRuleHeight = 2;
inline constexpr int kBodyTop = 48;  // from the top of the contents
inline constexpr int kLineHeight = 22;

struct Box {
    int left, top, width, height;
};

// How many thumbnails a row of an area that wide holds: one at least.
constexpr int Columns(int areaWidth) {
    return std::max(1, (areaWidth - kGap) / kColumnWidth);
}

// How many rows count thumbnails take in an area that wide: one at least.
constexpr int Rows(int count, int areaWidth) {
    return std::max(1, (count + Columns(areaWidth) - 1) / Columns(areaWidth));
}

// The width that holds columns thumbnails to a row.
constexpr int AreaWidth(int columns) {
    return kGap + columns * kColumnWidth;
}

// The height of rows rows of thumbnails.
constexpr int AreaHeight(int rows) {
    return kGap + rows * kRowHeight;
}

// Where thumbnail i (0-based) of an area that wide is drawn.
constexpr Box At(int i, int areaWidth) {
    const int columns = Columns(areaWidth);
    const int row = i / columns, column = i % columns;
    return Box{kGap + column * kColumnWidth + kNumberWidth, kGap + row * kRowHeight, kWidth, kHeight};
}

// The first and last rows that a band of the area from top to bottom crosses.
constexpr int FirstRowAt(int top) {
    return std::max(0, (top - kGap) / kRowHeight);
}
constexpr int LastRowAt(int bottom, int firstRow) {
    return std::max(firstRow, (bottom - kGap) / kRowHeight);
}

}  // namespace pphost::window::thumbnails
