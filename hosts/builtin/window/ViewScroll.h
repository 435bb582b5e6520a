// How the slide view of both of the built-in host's windows scrolls: over a
// grid that may be taller than a scroll bar's int reaches (the bar's units
// then stand for several pixels each), by the keys and the wheel.
#pragma once

#include <algorithm>
#include <cstdint>

namespace hosts::builtin::window {

// Scrolled by a line: the arrow keys, a notch of the wheel for each line the
// system scrolls by.
inline constexpr int kScrollLine = 52;  // a quarter of a row

// The vertical scroll of a view page pixels tall over content that tall.
class ScrollRange {
public:
    // Past this a bar's units stand for more than a pixel, so that neither
    // its maximum nor its maximum plus a page can overflow an int.
    static constexpr std::int64_t kBarReach = std::int64_t{1} << 30;

    constexpr ScrollRange(std::int64_t content, std::int64_t page)
        : page_(std::max<std::int64_t>(0, page)),
          most_(std::max<std::int64_t>(0, content - page_)),
          unit_(std::max<std::int64_t>(1, (most_ + kBarReach - 1) / kBarReach)) {}

    // The furthest the view scrolls: its bottom at the content's.
    constexpr std::int64_t Most() const { return most_; }
    constexpr std::int64_t Clamped(std::int64_t offset) const { return std::clamp<std::int64_t>(offset, 0, most_); }
    // Pixels per unit of the bar: 1 while the content is within its reach.
    constexpr std::int64_t Unit() const { return unit_; }

    // The bar: positions 0 to BarMost(), a page of BarPage() (Qt's range
    // and page step; the system's nMax is BarMost() + BarPage() - 1).
    constexpr int BarMost() const { return static_cast<int>((most_ + unit_ - 1) / unit_); }
    constexpr int BarPage() const { return static_cast<int>(std::clamp<std::int64_t>(page_ / unit_, 1, kBarReach)); }
    // The bar's position for an offset, and back; the bar's end is the content's.
    constexpr int BarAt(std::int64_t offset) const {
        offset = Clamped(offset);
        return offset == most_ ? BarMost() : static_cast<int>(offset / unit_);
    }
    constexpr std::int64_t OffsetAt(int bar) const {
        return bar >= BarMost() ? most_ : Clamped(std::int64_t{bar} * unit_);
    }

    // Where a scroll takes the view from offset.
    enum class Step { LineUp, LineDown, PageUp, PageDown, Top, Bottom };
    constexpr std::int64_t Scrolled(std::int64_t offset, Step step) const {
        // A page less a line, so that a line of what was seen stays in view.
        const std::int64_t pageStep = std::max<std::int64_t>(kScrollLine, page_ - kScrollLine);
        switch (step) {
            case Step::LineUp:
                return Clamped(offset - kScrollLine);
            case Step::LineDown:
                return Clamped(offset + kScrollLine);
            case Step::PageUp:
                return Clamped(offset - pageStep);
            case Step::PageDown:
                return Clamped(offset + pageStep);
            case Step::Top:
                return 0;
            case Step::Bottom:
                return most_;
        }
        return Clamped(offset);
    }
    // Where the wheel takes it: delta in 120ths of a notch, upwards positive,
    // lines per notch as the system sets it.
    constexpr std::int64_t Wheeled(std::int64_t offset, int delta, int linesPerNotch) const {
        return Clamped(offset - std::int64_t{delta} * linesPerNotch * kScrollLine / 120);
    }

private:
    std::int64_t page_;
    std::int64_t most_;
    std::int64_t unit_;
};

}  // namespace hosts::builtin::window
