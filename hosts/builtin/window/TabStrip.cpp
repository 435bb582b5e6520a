/*
 * Keeps the tabs' right edges as running sums, extended only when a lookup needs them. Inserting,
 * removing and clearing end in MovedFrom, which lowers the mark below which the sums hold and
 * clamps the scroll offset again. Lookups by pixel have the whole strip summed first, then search
 * the sums.
 */
#include "hosts/builtin/window/TabStrip.h"

#include <algorithm>

namespace hosts::builtin::window {

void TabStrip::SetGeometry(int width, int buttonWidth) {
    width_ = std::max(0, width);
    buttonWidth_ = std::max(0, buttonWidth);
    ScrollTo(offset_);
}

int TabStrip::Room() const {
    return Overflows() ? std::max(0, width_ - 2 * buttonWidth_) : width_;
}

int TabStrip::EndOf(int index) const {
    ends_.resize(tabs_.size());
    // Resumes from the last valid sum; entries past validEnds_ may be stale after an edit.
    for (; validEnds_ <= index; ++validEnds_) {
        const auto at = static_cast<std::size_t>(validEnds_);
        ends_[at] = (at == 0 ? 0 : ends_[at - 1]) + tabs_[at].width;
    }
    return ends_[static_cast<std::size_t>(index)];
}

void TabStrip::Insert(int index, PresentationId presentation, std::string name, int width) {
    index = std::clamp(index, 0, Count());
    tabs_.insert(tabs_.begin() + index, Tab{presentation, std::move(name), std::max(0, width)});
    // With nothing selected current_ is -1, below any clamped index, so it stays -1.
    if (current_ >= index) ++current_;
    MovedFrom(index);
}

void TabStrip::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    tabs_.erase(tabs_.begin() + index);
    if (current_ == index)
        current_ = -1;
    else if (current_ > index)
        --current_;
    MovedFrom(index);
}

void TabStrip::Clear() {
    tabs_.clear();
    current_ = -1;
    MovedFrom(0);
}

void TabStrip::SetCurrent(int index) {
    current_ = index >= 0 && index < Count() ? index : -1;
    KeepCurrentInView();
}

int TabStrip::Stepped(int step) const {
    if (current_ < 0) return -1;
    return std::clamp(current_ + step, 0, Count() - 1);
}

void TabStrip::MovedFrom(int index) {
    validEnds_ = std::min(validEnds_, index);
    ScrollTo(offset_);
}

void TabStrip::ScrollTo(int offset) {
    // The inner max keeps the upper bound at 0 when the tabs fit, since clamp needs its bounds in
    // order.
    offset_ = std::clamp(offset, 0, std::max(0, StripWidth() - Room()));
}

void TabStrip::ScrollBy(int tabs) {
    if (tabs_.empty()) return;
    // Called to fill ends_ to the last tab; the search below would otherwise read stale sums.
    StripWidth();
    const auto first = std::upper_bound(ends_.begin(), ends_.end(), offset_) - ends_.begin();
    int index = static_cast<int>(first);
    // A tab cut off at the left doesn't count as first: with widths of 100 and offset 150, tab 1
    // starts at 100, so stepping starts from tab 2.
    if (index < Count() && StartOf(index) < offset_) ++index;
    index = std::clamp(index + tabs, 0, Count() - 1);
    ScrollTo(StartOf(index));
}

void TabStrip::KeepCurrentInView() {
    if (current_ < 0) return;
    const int start = StartOf(current_), end = EndOf(current_);
    if (start < offset_)
        ScrollTo(start);
    else if (end > offset_ + Room())
        ScrollTo(end - Room());
}

int TabStrip::TabAt(int x) const {
    if (tabs_.empty() || x < 0 || x >= Room()) return -1;
    StripWidth();
    // Right edges are exclusive: with widths 100 and 50, strip position 100 falls in tab 1.
    const auto found = std::upper_bound(ends_.begin(), ends_.end(), x + offset_) - ends_.begin();
    return found < Count() ? static_cast<int>(found) : -1;
}

}  // namespace hosts::builtin::window
