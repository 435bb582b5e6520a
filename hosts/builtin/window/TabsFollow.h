// How the tab strip of both of the built-in host's windows follows the
// model: a presentation added is a tab at its position, one closed loses its
// tab, a quit (or a window shown after changes made while it was hidden)
// makes the tabs afresh. measure(name) is a new tab's width in the window.
#pragma once

#include "hosts/builtin/MemoryBackend.h"
#include "hosts/builtin/window/TabStrip.h"

namespace hosts::builtin::window {

template <class Measure>
void RebuildTabs(const MemoryBackend& model, TabStrip& strip, Measure&& measure) {
    strip.Clear();
    for (const auto& presentation : model.State())
        strip.Insert(strip.Count(), presentation.id, presentation.name, measure(presentation.name));
}

// Whether the strip changed.
template <class Measure>
bool FollowInTabs(const MemoryBackend& model, const MemoryBackend::Change& change, TabStrip& strip, Measure&& measure) {
    using Kind = MemoryBackend::Change::Kind;
    switch (change.kind) {
        case Kind::PresentationAdded: {
            const auto& added = model.State()[change.position];
            strip.Insert(static_cast<int>(change.position), added.id, added.name, measure(added.name));
            return true;
        }
        case Kind::PresentationClosed:
            strip.Remove(static_cast<int>(change.position));
            return true;
        case Kind::Quit:
            RebuildTabs(model, strip, measure);
            return true;
        default:
            return false;
    }
}

}  // namespace hosts::builtin::window
