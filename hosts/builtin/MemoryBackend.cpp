#include "hosts/builtin/MemoryBackend.h"

#include <algorithm>
#include <utility>

namespace hosts::builtin {

// Entry n of the scheme sits at index n - 1. AddSlide copies the whole array into the new slide,
// so recolouring one slide leaves the others and this scheme alone.
const std::array<std::int32_t, 8> MemoryBackend::kStandardScheme = {
    0xFFFFFF,  // background: white
    0x000000,  // text and lines: black
    0x808080,  // shadows: grey
    0x000000,  // title text: black
    0xCC9933,  // fills: blue (0x3399CC as RGB)
    0x66CC99,  // accent: green
    0xCC3300,  // accent and hyperlink: deep blue
    0x999999,  // accent and followed hyperlink: light grey
};

MemoryBackend::ObserverId MemoryBackend::AddObserver(Observer observer) {
    // Wrapped to drop the Change, so both kinds of observer share one map, one run of ids and one
    // order of telling.
    return AddObserver(ChangeObserver([observer = std::move(observer)](const Change&) { observer(); }));
}

MemoryBackend::ObserverId MemoryBackend::AddObserver(ChangeObserver observer) {
    const ObserverId id = nextObserver_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void MemoryBackend::RemoveObserver(ObserverId id) {
    observers_.erase(id);
}

void MemoryBackend::Changed(const Change& change) {
    // Walks by id, so that an observer that removes one is safe.
    for (ObserverId id = 0;;) {
        // Finds the first id above the last one told: if observer 1 of 1, 2 and 3 removes 2, the
        // next is 3. One added meanwhile has a larger id and is told too.
        const auto next = observers_.upper_bound(id);
        if (next == observers_.end()) break;
        id = next->first;
        // A copy, because an observer that removes itself would otherwise destroy the function
        // while it runs.
        ChangeObserver observer = next->second;
        observer(change);
    }
}

void MemoryBackend::Activate(PresentationId presentation) {
    // An unknown presentation is ignored here rather than reported, and one already active causes
    // no notice.
    if (!Find(presentation) || active_ == presentation) return;
    active_ = presentation;
    Changed({Change::Kind::Activated, presentation});
}

void MemoryBackend::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Changed({Change::Kind::VisibilityChanged});
}

void MemoryBackend::Quit() {
    presentations_.clear();
    active_.reset();
    visible_ = false;
    quit_ = true;
    // Told last, so observers already find no presentations and HasQuit() true.
    Changed({Change::Kind::Quit});
}

std::vector<PresentationId> MemoryBackend::Presentations() {
    std::vector<PresentationId> ids;
    ids.reserve(presentations_.size());
    for (const auto& presentation : presentations_) ids.push_back(presentation.id);
    return ids;
}

PresentationId MemoryBackend::AddPresentation(bool withWindow) {
    const PresentationId id = nextPresentation_++;
    // Appended with the largest id so far, which keeps the order Find searches by.
    presentations_.push_back({id, "Presentation" + std::to_string(id), withWindow, {}});
    active_ = id;
    Changed({Change::Kind::PresentationAdded, id, presentations_.size() - 1});
    return id;
}

std::string MemoryBackend::Name(PresentationId presentation) {
    return Open(presentation).name;
}

void MemoryBackend::Close(PresentationId presentation) {
    const PresentationState& closing = Open(presentation);
    // Worked out before the erase, which shifts later presentations down and leaves the reference
    // useless: closing id 2 of 1, 2 and 3 gives position 1.
    const auto position = static_cast<std::size_t>(&closing - presentations_.data());
    presentations_.erase(presentations_.begin() + static_cast<std::ptrdiff_t>(position));
    if (active_ == presentation) {
        // The most recently added of those left.
        active_.reset();
        if (!presentations_.empty()) active_ = presentations_.back().id;
    }
    Changed({Change::Kind::PresentationClosed, presentation, position});
}

std::vector<SlideId> MemoryBackend::Slides(PresentationId presentation) {
    const SlideList& slides = Open(presentation).slides;
    std::vector<SlideId> ids;
    ids.reserve(slides.size());
    slides.ForEach(0, slides.size(), [&](std::size_t, const SlideState& slide) { ids.push_back(slide.id); });
    return ids;
}

std::vector<SlideId> MemoryBackend::SlidesAt(PresentationId presentation, std::span<const std::size_t> positions) {
    const SlideList& slides = Open(presentation).slides;
    std::vector<SlideId> ids;
    ids.reserve(positions.size());
    for (const std::size_t position : positions) ids.push_back(slides.At(position).id);
    return ids;
}

std::optional<std::size_t> MemoryBackend::PositionOf(PresentationId presentation, SlideId slide) {
    return Open(presentation).slides.PositionOf(slide);
}

SlideId MemoryBackend::AddSlide(PresentationId presentation, int index, int layout) {
    auto& slides = Open(presentation).slides;
    // index counts from 1 and is clamped: with three slides, 2 gives position 1, 0 gives the front
    // and 9 gives position 3, after the last.
    const auto at =
        static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index - 1, 0, static_cast<std::ptrdiff_t>(slides.size())));
    const SlideId id = nextSlide_++;
    slides.Insert(at, SlideState{id, layout, kStandardScheme});
    Changed({Change::Kind::SlideAdded, presentation, at});
    return id;
}

int MemoryBackend::Layout(PresentationId presentation, SlideId slide) {
    return SlideOf(presentation, slide).layout;
}

std::int32_t MemoryBackend::SchemeColor(PresentationId presentation, SlideId slide, SchemeEntry entry) {
    return SlideOf(presentation, slide).colors[static_cast<std::size_t>(static_cast<int>(entry) - 1)];
}

void MemoryBackend::SetSchemeColor(PresentationId presentation, std::span<const SlideId> slides, SchemeEntry entry,
                                   std::int32_t rgb) {
    for (const SlideId slide : slides)
        SlideOf(presentation, slide).colors[static_cast<std::size_t>(static_cast<int>(entry) - 1)] = rgb;
    // One notice covers all the slides; the span is the caller's, hence usable only while
    // observers are told.
    Changed({Change::Kind::SlidesRecoloured, presentation, 0, slides});
}

const MemoryBackend::PresentationState* MemoryBackend::Find(PresentationId presentation) const {
    // A chain of calls asks about one presentation again and again.
    if (lastFound_ < presentations_.size() && presentations_[lastFound_].id == presentation)
        return &presentations_[lastFound_];
    const auto at = std::lower_bound(presentations_.begin(), presentations_.end(), presentation,
                                     [](const PresentationState& p, PresentationId wanted) { return p.id < wanted; });
    if (at == presentations_.end() || at->id != presentation) return nullptr;
    // Only a hint: Find compares the id there before using it, so Close need not reset it when
    // positions shift.
    lastFound_ = static_cast<std::size_t>(at - presentations_.begin());
    return &*at;
}

std::optional<std::size_t> MemoryBackend::PresentationPosition(PresentationId presentation) const {
    const PresentationState* found = Find(presentation);
    if (!found) return std::nullopt;
    return static_cast<std::size_t>(found - presentations_.data());
}

MemoryBackend::PresentationState* MemoryBackend::Lookup(PresentationId presentation) {
    return const_cast<PresentationState*>(std::as_const(*this).Find(presentation));
}

// The reference lasts until a presentation is added or closed, as either can move the vector's
// elements.
MemoryBackend::PresentationState& MemoryBackend::Open(PresentationId presentation) {
    if (auto* p = Lookup(presentation)) return *p;
    throw HostError(E_FAIL, "The presentation has been closed");
}

MemoryBackend::SlideState& MemoryBackend::SlideOf(PresentationId presentation, SlideId slide) {
    if (SlideState* s = Open(presentation).slides.Find(slide)) return *s;
    throw HostError(E_FAIL, "The slide has been deleted");
}

}  // namespace hosts::builtin
