// Where both of the built-in host's windows (Qt on Linux, GDI on Windows)
// draw a presentation's slides: a grid of 4:3 thumbnails, each numbered on its
// left, as many to a row as the width holds; and which thumbnails a rectangle
// of it touches. In pixels of the drawing area at 96 pixels per inch, from
// the top of the whole grid: a million slides in one column stand 208 million
// pixels tall, and a list of four thousand million more than an int reaches,
// so the grid's heights and tops are 64-bit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace hosts::builtin::window::thumbnails {

inline constexpr int kWidth = 240;
inline constexpr int kHeight = 180;  // 4:3
inline constexpr int kGap = 28;
inline constexpr int kNumberWidth = 26;  // the least room for the slide number left of each thumbnail
inline constexpr int kNumberGap = 6;     // between the number's right edge and the thumbnail
inline constexpr int kShadow = 3;        // the shadow's offset, right and down
inline constexpr int kRowHeight = kHeight + kGap;

// Inside a thumbnail: its contents stand this far in from its edges; an
// accent rule under the title, the body below it, a second body line below that.
inline constexpr int kInsetX = 16;
inline constexpr int kInsetY = 14;
inline constexpr int kRuleTop = 34;  // from the top of the contents
inline constexpr int kRuleHeight = 2;
inline constexpr int kBodyTop = 48;  // from the top of the contents
inline constexpr int kLineHeight = 22;

// The room left of a thumbnail for a number that is numberWidth wide in the
// view's font: the design's at the least, and never less than the number needs.
constexpr int NumberRoom(int numberWidth) {
    return std::max(kNumberWidth, numberWidth + kNumberGap);
}

// A rectangle of the grid; top may lie past an int's reach.
struct Box {
    int left;
    std::int64_t top;
    int width, height;
};

// The rows and columns of thumbnails that a rectangle touches: none when
// lastRow < firstRow.
struct Cells {
    std::int64_t firstRow = 0, lastRow = -1;
    int firstColumn = 0, lastColumn = -1;
};

// The grid of count thumbnails in an area that wide, with room for numbers
// numberWidth wide.
class Grid {
public:
    constexpr Grid(int areaWidth, std::size_t count, int numberWidth = 0)
        : count_(count),
          numberRoom_(NumberRoom(numberWidth)),
          columnWidth_(numberRoom_ + kWidth + kGap),
          columns_(std::max(1, (areaWidth - kRightMargin) / columnWidth_)) {}

    constexpr std::size_t Count() const { return count_; }
    constexpr int NumberRoomWidth() const { return numberRoom_; }
    constexpr int ColumnWidth() const { return columnWidth_; }
    // How many thumbnails a row holds: one at least.
    constexpr int Columns() const { return columns_; }
    // How many rows the thumbnails take: one at least.
    constexpr std::int64_t Rows() const {
        return std::max<std::int64_t>(1, static_cast<std::int64_t>((count_ + columns_ - 1) / columns_));
    }
    // The height of the whole grid, the gap below the last row included.
    constexpr std::int64_t Height() const { return kGap + Rows() * kRowHeight; }
    // The width that holds columns thumbnails to a row.
    constexpr int WidthFor(int columns) const { return columns * columnWidth_ + kRightMargin; }

    // Where thumbnail i (0-based) is drawn.
    constexpr Box At(std::size_t i) const {
        const auto row = static_cast<std::int64_t>(i / static_cast<std::size_t>(columns_));
        const int column = static_cast<int>(i % static_cast<std::size_t>(columns_));
        return Box{kGap + column * columnWidth_ + numberRoom_, kGap + row * kRowHeight, kWidth, kHeight};
    }
    // Where thumbnail i is drawn with its number and its shadow: what must be
    // drawn again when it changes.
    constexpr Box CellAt(std::size_t i) const {
        const Box thumb = At(i);
        return Box{thumb.left - numberRoom_, thumb.top, numberRoom_ + kWidth + kShadow, kHeight + kShadow};
    }
    // Where its number stands, right-aligned: in the room left of the thumbnail.
    constexpr Box NumberAt(std::size_t i) const {
        const Box thumb = At(i);
        return Box{thumb.left - numberRoom_, thumb.top, numberRoom_ - kNumberGap, kLineHeight};
    }

    // The thumbnails whose cells (number and shadow included) the rectangle
    // from left, top to right, bottom (both ends exclusive) touches.
    constexpr Cells In(int left, std::int64_t top, int right, std::int64_t bottom) const {
        Cells cells;
        if (count_ == 0 || right <= left || bottom <= top) return cells;
        // A row's cells span [kGap + r * kRowHeight, that + kHeight + kShadow).
        const std::int64_t rows = static_cast<std::int64_t>((count_ + columns_ - 1) / columns_);
        cells.firstRow = std::max<std::int64_t>(0, FloorDiv(top - kGap - kHeight - kShadow, kRowHeight) + 1);
        cells.lastRow = std::min<std::int64_t>(rows - 1, FloorDiv(bottom - 1 - kGap, kRowHeight));
        cells.firstColumn = static_cast<int>(std::max<std::int64_t>(
            0, FloorDiv(std::int64_t{left} - kGap - numberRoom_ - kWidth - kShadow, columnWidth_) + 1));
        cells.lastColumn = static_cast<int>(
            std::min<std::int64_t>(columns_ - 1, FloorDiv(std::int64_t{right} - 1 - kGap, columnWidth_)));
        if (cells.lastColumn < cells.firstColumn) cells.lastRow = cells.firstRow - 1;
        return cells;
    }

    // Calls visit(first, count) for each run of touched thumbnails in a row,
    // in order; the last row's run ends with the last thumbnail.
    template <class Visit>
    constexpr void ForEachRun(const Cells& cells, Visit&& visit) const {
        for (std::int64_t row = cells.firstRow; row <= cells.lastRow; ++row) {
            const auto first = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                               static_cast<std::size_t>(cells.firstColumn);
            if (first >= count_) return;
            const auto wanted = static_cast<std::size_t>(cells.lastColumn - cells.firstColumn + 1);
            visit(first, std::min(wanted, count_ - first));
        }
    }

private:
    // Each column holds the gap left of its number; right of the last
    // column's shadow, the gap between a number and its thumbnail is room
    // enough (three columns beside a scroll bar in the window as it opens).
    static constexpr int kRightMargin = kShadow + kNumberGap;

    static constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
        return a >= 0 ? a / b : -((-a + b - 1) / b);
    }

    std::size_t count_;
    int numberRoom_;
    int columnWidth_;
    int columns_;
};

}  // namespace hosts::builtin::window::thumbnails
