/*
 * Keeps presentations and their slides in vectors and hands out ids, not pointers. Calls look the
 * entry up anew through Open or SlideOf, which throw HostError once it is gone. Operations that
 * alter the state finish the change before they call Changed, so observers read the new state. Ids
 * come from rising counters, so that of a closed presentation is not handed out again.
 */
#include "MemoryBackend.h"

#include <algorithm>

namespace pphost {

// The order is that of SchemeEntry: entry n is read at index n - 1.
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
    const ObserverId id = nextObserver_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void MemoryBackend::RemoveObserver(ObserverId id) {
    observers_.erase(id);
}

void MemoryBackend::Changed() {
    // Walks by id, so that an observer that removes one is safe.
    for (ObserverId id = 0;;) {
        // Searched afresh each round, since the last observer may have erased map entries. Ids
        // start at 1, so 0 comes before them all; an observer added during the walk has a higher
        // id and is told too.
        const auto next = observers_.upper_bound(id);
        if (next == observers_.end()) break;
        id = next->first;
        // A copy, so that an observer that removes itself does not destroy the function still
        // running.
        Observer observer = next->second;
        observer();
    }
}

void MemoryBackend::Activate(PresentationId presentation) {
    // Choosing the active presentation again tells nobody.
    if (!Find(presentation) || active_ == presentation) return;
    active_ = presentation;
    Changed();
}

void MemoryBackend::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Changed();
}

void MemoryBackend::Quit() {
    presentations_.clear();
    active_.reset();
    visible_ = false;
    quit_ = true;
    Changed();
}

std::vector<PresentationId> MemoryBackend::Presentations() {
    std::vector<PresentationId> ids;
    for (const auto& presentation : presentations_) ids.push_back(presentation.id);
    return ids;
}

PresentationId MemoryBackend::AddPresentation(bool withWindow) {
    const PresentationId id = nextPresentation_++;
    presentations_.push_back({id, "Presentation" + std::to_string(id), withWindow, {}});
    active_ = id;
    Changed();
    return id;
}

std::string MemoryBackend::Name(PresentationId presentation) {
    return Open(presentation).name;
}

void MemoryBackend::Close(PresentationId presentation) {
    // Called for its throw: an unknown id fails here, before anything changes.
    Open(presentation);
    std::erase_if(presentations_, [&](const PresentationState& p) { return p.id == presentation; });
    if (active_ == presentation) {
        // The most recently added of those left.
        active_.reset();
        // AddPresentation appends and nothing reorders, so the last is the newest.
        if (!presentations_.empty()) active_ = presentations_.back().id;
    }
    Changed();
}

std::vector<SlideId> MemoryBackend::Slides(PresentationId presentation) {
    std::vector<SlideId> ids;
    for (const auto& slide : Open(presentation).slides) ids.push_back(slide.id);
    return ids;
}

SlideId MemoryBackend::AddSlide(PresentationId presentation, int index, int layout) {
    auto& slides = Open(presentation).slides;
    // The index counts from 1 and is clamped: with 3 slides, 0 and 1 insert at the front, while 4
    // and 10 both append.
    const auto at = std::clamp<std::ptrdiff_t>(index - 1, 0, static_cast<std::ptrdiff_t>(slides.size()));
    const SlideId id = nextSlide_++;
    slides.insert(slides.begin() + at, SlideState{id, layout, kStandardScheme});
    Changed();
    return id;
}

int MemoryBackend::Layout(PresentationId presentation, SlideId slide) {
    return SlideOf(presentation, slide).layout;
}

std::int32_t MemoryBackend::SchemeColor(PresentationId presentation, SlideId slide, SchemeEntry entry) {
    // The entry must be 1 to 8, giving colors[0] to colors[7].
    return SlideOf(presentation, slide).colors[static_cast<std::size_t>(static_cast<int>(entry) - 1)];
}

void MemoryBackend::SetSchemeColor(PresentationId presentation, std::span<const SlideId> slides, SchemeEntry entry,
                                   std::int32_t rgb) {
    for (const SlideId slide : slides)
        SlideOf(presentation, slide).colors[static_cast<std::size_t>(static_cast<int>(entry) - 1)] = rgb;
    // Told once for the whole span, not per slide.
    Changed();
}

MemoryBackend::PresentationState* MemoryBackend::Find(PresentationId presentation) {
    for (auto& p : presentations_)
        if (p.id == presentation) return &p;
    return nullptr;
}

// The reference holds only until a presentation is added or removed, as either may move the
// vector's elements.
MemoryBackend::PresentationState& MemoryBackend::Open(PresentationId presentation) {
    if (auto* p = Find(presentation)) return *p;
    throw HostError(E_FAIL, "The presentation has been closed");
}

MemoryBackend::SlideState& MemoryBackend::SlideOf(PresentationId presentation, SlideId slide) {
    for (auto& s : Open(presentation).slides)
        if (s.id == slide) return s;
    throw HostError(E_FAIL, "The slide has been deleted");
}

}  // namespace pphost
