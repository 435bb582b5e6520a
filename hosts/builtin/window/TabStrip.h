// The open presentations as a strip of tabs, for both of the built-in host's
// windows to draw: one tab per presentation with its name, each as wide as
// the window measured it when it came, the current one selected and kept in
// view, the strip scrolled by whole tabs with two buttons at its right end
// when it is wider than its room. A tab's edges are summed again only from
// the first one that moved, and a click finds its tab by binary search, so a
// change costs the same with three thousand tabs as with three. In pixels.
#pragma once

#include "hosts/Backend.h"

#include <string>
#include <vector>

namespace hosts::builtin::window {

class TabStrip {
public:
    int Count() const { return static_cast<int>(tabs_.size()); }
    const std::string& Name(int index) const { return tabs_.at(static_cast<std::size_t>(index)).name; }
    PresentationId Presentation(int index) const { return tabs_.at(static_cast<std::size_t>(index)).presentation; }
    int Width(int index) const { return tabs_.at(static_cast<std::size_t>(index)).width; }
    // The selected tab, or -1 when there is none.
    int Current() const { return current_; }
    // How far the strip is scrolled to the left.
    int Offset() const { return offset_; }

    // The strip's width and its scroll buttons' each.
    void SetGeometry(int width, int buttonWidth);
    // Scrolls the current tab into view (after a resize, say).
    void KeepCurrentInView();
    // Whether the buttons are shown: the tabs are wider than the strip.
    bool Overflows() const { return StripWidth() > width_; }
    // The tabs' room: the strip less the buttons when they are shown.
    int Room() const;
    bool CanScrollLeft() const { return offset_ > 0; }
    bool CanScrollRight() const { return offset_ + Room() < StripWidth(); }

    // At index, or at the end when index is past it.
    void Insert(int index, PresentationId presentation, std::string name, int width);
    // Nothing when there is no tab index.
    void Remove(int index);
    void Clear();
    // Every tab measured again (another font, another resolution).
    template <class Measure>
    void Remeasure(Measure&& measure) {
        for (Tab& tab : tabs_) tab.width = measure(tab.name);
        MovedFrom(0);
    }
    // Selects the tab (-1: none) and scrolls it into view.
    void SetCurrent(int index);
    // The tab that a step of the keys from the current one selects: -1 for
    // none, a step past either end stops there.
    int Stepped(int step) const;

    void ScrollTo(int offset);
    // By whole tabs, from the first whose start is in view.
    void ScrollBy(int tabs);

    // Tab index's left edge and right edge (exclusive) in the strip's own
    // coordinates: outside 0..Room() when it is scrolled out of view.
    int LeftOf(int index) const { return StartOf(index) - offset_; }
    int RightOf(int index) const { return EndOf(index) - offset_; }
    // The tab drawn at x, or -1 (the buttons, past the last tab).
    int TabAt(int x) const;
    // The first tab in view, or -1; the ones after it are in view while
    // their left edge is left of Room().
    int FirstInView() const { return tabs_.empty() ? -1 : TabAt(0); }
    int StripWidth() const { return tabs_.empty() ? 0 : EndOf(Count() - 1); }

private:
    struct Tab {
        PresentationId presentation;
        std::string name;
        int width;
    };

    int EndOf(int index) const;
    int StartOf(int index) const { return index == 0 ? 0 : EndOf(index - 1); }
    void MovedFrom(int index);

    std::vector<Tab> tabs_;
    mutable std::vector<int> ends_;  // ends_[i]: the right edge of tab i, valid below validEnds_
    mutable int validEnds_ = 0;
    int current_ = -1;
    int offset_ = 0;
    int width_ = 0;
    int buttonWidth_ = 0;
};

}  // namespace hosts::builtin::window
